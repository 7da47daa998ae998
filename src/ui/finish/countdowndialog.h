#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace rs {

// "操作提示": counts down the seconds before a finish task. Accepted by "立即执行" or when the count reaches 0,
// rejected by "停止执行" or by closing it.
class CountdownDialog final : public QDialog
{
    Q_OBJECT

public:
    CountdownDialog(const QString &taskName, int seconds, QWidget *parent = nullptr);

    int remainingSeconds() const { return m_remaining; }

private:
    void tick();

    int m_remaining;
    QTimer m_timer;
    QLabel *m_secondsLabel;
    QPushButton *m_runNowButton;
    QPushButton *m_stopButton;
};

} // namespace rs
