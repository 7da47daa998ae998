#pragma once

#include <QObject>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace rs {

// The row of buttons of a download window: start, "&P暂停"/"&H继续", "&S停止", optional extra buttons, "&M最小化"
// and "&C关闭", with the states of a download. Idle: start enabled, pause and stop disabled; running or paused:
// start disabled, pause and stop enabled, the pause button's caption telling which of the two it does.
class DownloadButtons final : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Running, Paused };

    DownloadButtons(const QString &startCaption, QObject *parent = nullptr);

    // The buttons in their order; extra buttons are inserted before "&M最小化".
    QHBoxLayout *row() const { return m_row; }
    void addExtra(QPushButton *button);

    void setState(State state);
    State state() const { return m_state; }
    bool isIdle() const { return m_state == State::Idle; }

Q_SIGNALS:
    void startClicked();
    void pauseClicked();
    void continueClicked();
    void stopClicked();
    void minimiseClicked();
    void closeClicked();

private:
    QHBoxLayout *m_row;
    QPushButton *m_start;
    QPushButton *m_pause;
    QPushButton *m_stop;
    int m_extraAt;
    State m_state = State::Idle;
};

} // namespace rs
