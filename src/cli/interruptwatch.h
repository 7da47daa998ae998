#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace rs {

// Turns SIGINT and SIGTERM into a signal on the main thread, so that Ctrl-C stops a run the way the Stop button
// does. One watch per process.
class InterruptWatch final : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatch(QObject *parent = nullptr);
    ~InterruptWatch() override;

Q_SIGNALS:
    void interrupted();

private:
    QSocketNotifier *m_notifier = nullptr;
};

// Waits for a download on the event loop of the calling thread while a watch turns Ctrl-C into stop. True when
// the download was stopped that way. A stop that fails leaves a download that cannot end: the process then ends at
// once with status 1 (the stop has reported why).
bool waitInterruptibly(const std::function<void()> &waitEnded, const std::function<bool()> &stop);

} // namespace rs
