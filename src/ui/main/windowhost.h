#pragma once

#include "run/runhost.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace rs {

// The window's run host. Workers only put what they hand over into a queue and go on; a timer on the GUI thread
// takes what has arrived every 50 ms and passes it on as signals, in the order it arrived, except that the lines of
// a stretch of log lines are joined into one batch per log (each log keeps its own order) and only the newest
// figures of a run pass. One tick takes only what
// was queued when it began, so that twenty busy workers cannot keep the GUI thread in one drain. No worker ever
// waits for the window.
class WindowHost final : public QObject, public RunHost
{
    Q_OBJECT

public:
    explicit WindowHost(QObject *parent = nullptr);

    void appendLog(int logNo, const QString &line) override;
    void listChanged(qint64 lastId) override;
    void addressChanged(const QString &address) override;
    void showError(const QString &text) override;
    void productWorkersStarted(int count) override;
    void productWorkerBusy(int workerNo, bool busy) override;
    void progressChanged(const RunProgress &progress) override;

    // Passes everything queued so far on now, including what arrives meanwhile (the timer does it in steps).
    void drain();

Q_SIGNALS:
    void logLines(int logNo, const QStringList &lines);
    void listRowsChanged(qint64 lastId);
    void addressReplaced(const QString &address);
    void errorReported(const QString &text);
    void workersStarted(int count);
    void workerBusy(int workerNo, bool busy);
    // The newest figures of what was queued; a run's end always passes.
    void progressReported(const rs::RunProgress &progress);

private:
    enum class Kind { Log, List, Address, Error, Workers, Busy, Progress };
    struct Event
    {
        Kind kind;
        int number = 0;
        qint64 id = 0;
        QString text;
    };
    void push(Event event);
    // Passes on what is queued now; false when the queue was empty.
    bool passOn();
    void emitLogs(const std::vector<Event> &events, size_t from, size_t to);

    QMutex m_mutex;
    std::vector<Event> m_queue;
    std::vector<RunProgress> m_figures; // the figures of the queued Progress events, by their id
    QTimer m_timer;
    bool m_draining = false;
};

} // namespace rs
