#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

namespace rs {

class Engine;
class ListRun;
class Prompter;
class RunHost;

enum class RunMode { Idle = 0, List = 1, Product = 2 };

// Starting, pausing, resuming and stopping the runs, and what happens when they end: shared by the window and the
// command line. Lives on the main thread; the host and the prompter are the face of the program.
class RunControl final : public QObject
{
    Q_OBJECT

public:
    RunControl(Engine &engine, RunHost &host, Prompter &prompter, QObject *parent = nullptr);
    ~RunControl() override;

    enum class ListStart { Started, SingleProductStored, Refused };
    // The start of a list run for the address box's text, the save file and the keyword box.
    ListStart startListRun(const QString &addressText, const QString &saveFile);

    void pause();
    void resume();
    // Stops the run in progress and writes its summary.
    void stop();

    RunMode runMode() const { return m_mode; }
    bool isPaused() const { return m_paused; }
    bool isRunning() const { return m_mode != RunMode::Idle; }

    // The last run's figures, for the summary and for callers that report them.
    int listedTotal() const { return m_listedTotal; }
    QStringList failedPages() const { return m_failedPages; }
    bool lastRunStopped() const { return m_lastRunStopped; }

Q_SIGNALS:
    void stateChanged();
    // The list run has ended, its summary is written and the control is idle again.
    void listRunEnded();
    // The entered page was no shop page; the run was stopped.
    void badAddressStopped();

private:
    void onListDone();
    void onBadAddress();
    void writeListSummary();
    void log(const QString &line);
    void setMode(RunMode mode);

    Engine &m_engine;
    RunHost &m_host;
    Prompter &m_prompter;
    RunMode m_mode = RunMode::Idle;
    bool m_paused = false;
    bool m_stopping = false;
    bool m_lastRunStopped = false;
    QDateTime m_runStart;
    QString m_saveFile;
    std::unique_ptr<ListRun> m_listRun;
    int m_listedTotal = 0;
    QStringList m_failedPages;
};

} // namespace rs
