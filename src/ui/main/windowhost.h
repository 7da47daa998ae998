#pragma once

#include "run/runhost.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace rs {

// The window's run host. Workers only put what they hand over into a queue and go on; a timer on the GUI thread
// drains it every 50 ms and passes it on as signals, in the order it arrived, with the consecutive lines of one
// log joined into one batch. No worker ever waits for the window.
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

    // Passes everything queued so far on now (the timer does it too).
    void drain();

Q_SIGNALS:
    void logLines(int logNo, const QStringList &lines);
    void listRowsChanged(qint64 lastId);
    void addressReplaced(const QString &address);
    void errorReported(const QString &text);
    void workersStarted(int count);
    void workerBusy(int workerNo, bool busy);

private:
    enum class Kind { Log, List, Address, Error, Workers, Busy };
    struct Event
    {
        Kind kind;
        int number = 0;
        qint64 id = 0;
        QString text;
    };
    void push(Event event);

    QMutex m_mutex;
    std::vector<Event> m_queue;
    QTimer m_timer;
    bool m_draining = false;
};

} // namespace rs
