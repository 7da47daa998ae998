#pragma once

#include <QObject>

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

} // namespace rs
