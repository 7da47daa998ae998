/*
 * Builds the countdown dialog: a large number between two text labels, and run-now and stop
 * buttons wired to accept and reject. A one-second QTimer started in the constructor drives tick,
 * which lowers m_remaining, shows it, and accepts at zero, so the count ending is treated like
 * "立即执行".
 */
#include "ui/finish/countdowndialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

CountdownDialog::CountdownDialog(const QString &taskName, int seconds, QWidget *parent)
    : QDialog(parent), m_remaining(seconds), m_secondsLabel(new QLabel(QString::number(seconds))),
      m_runNowButton(new QPushButton(u"立即执行"_s)), m_stopButton(new QPushButton(u"停止执行"_s))
{
    setWindowTitle(u"操作提示"_s);
    setObjectName(u"countdownDialog"_s);
    m_secondsLabel->setObjectName(u"secondsLabel"_s);
    m_runNowButton->setObjectName(u"runNowButton"_s);
    m_stopButton->setObjectName(u"stopButton"_s);

    QFont large = m_secondsLabel->font();
    // Triples the default point size so the count stands out; for example, 9 pt becomes 27 pt.
    large.setPointSize(large.pointSize() * 3);
    large.setBold(true);
    m_secondsLabel->setFont(large);
    m_secondsLabel->setAlignment(Qt::AlignCenter);

    auto *lineLayout = new QHBoxLayout;
    lineLayout->addWidget(new QLabel(u"您预定的任务["_s + taskName + u"]将会在"_s));
    lineLayout->addWidget(m_secondsLabel);
    lineLayout->addWidget(new QLabel(u"秒后执行"_s));

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_runNowButton);
    buttonLayout->addWidget(m_stopButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lineLayout);
    layout->addLayout(buttonLayout);

    connect(m_runNowButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_stopButton, &QPushButton::clicked, this, &QDialog::reject);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CountdownDialog::tick);
    m_timer.start();
}

void CountdownDialog::tick()
{
    // Decrements before comparing, so a dialog made with 3 seconds shows 2, 1, 0 and accepts on
    // the third tick; with 0 or less it accepts on the first tick, after showing -1 or lower.
    --m_remaining;
    m_secondsLabel->setText(QString::number(m_remaining));
    if (m_remaining <= 0) {
        m_timer.stop();
        accept();
    }
}

} // namespace rs
