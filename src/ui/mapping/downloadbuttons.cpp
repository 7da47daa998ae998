/*
 * Builds the button row of a download window and turns its clicks into signals. setState alone
 * decides which buttons are enabled and what the pause button says. The pause button's click reads
 * that same state to choose between pause and continue.
 */
#include "ui/mapping/downloadbuttons.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QPushButton *button(const QString &name, const QString &caption)
{
    auto *created = new QPushButton(caption);
    created->setObjectName(name);
    return created;
}

} // namespace

DownloadButtons::DownloadButtons(const QString &startCaption, QObject *parent)
    : QObject(parent), m_row(new QHBoxLayout), m_start(button(u"DownBabyBtn"_s, startCaption)),
      m_pause(button(u"ParseBtn"_s, u"&P暂停"_s)), m_stop(button(u"StopBtn"_s, u"&S停止"_s))
{
    QPushButton *minimise = button(u"MinBtn"_s, u"&M最小化"_s);
    QPushButton *close = button(u"CloseBtn"_s, u"&C关闭"_s);
    m_row->addWidget(m_start);
    m_row->addWidget(m_pause);
    m_row->addWidget(m_stop);
    // Extra buttons go in at this slot, after stop and before the stretch, and addExtra advances
    // it, so two extras land at slots 3 and 4 in the order they were added.
    m_extraAt = m_row->count();
    m_row->addStretch(1);
    m_row->addWidget(minimise);
    m_row->addWidget(close);

    connect(m_start, &QPushButton::clicked, this, &DownloadButtons::startClicked);
    // Caption and signal both follow m_state; in Idle the button is disabled, so only Running or
    // Paused reach here.
    connect(m_pause, &QPushButton::clicked, this, [this] {
        if (m_state == State::Paused)
            Q_EMIT continueClicked();
        else
            Q_EMIT pauseClicked();
    });
    connect(m_stop, &QPushButton::clicked, this, &DownloadButtons::stopClicked);
    connect(minimise, &QPushButton::clicked, this, &DownloadButtons::minimiseClicked);
    connect(close, &QPushButton::clicked, this, &DownloadButtons::closeClicked);
    setState(State::Idle);
}

void DownloadButtons::addExtra(QPushButton *button)
{
    m_row->insertWidget(m_extraAt++, button);
}

void DownloadButtons::setState(State state)
{
    m_state = state;
    m_start->setEnabled(state == State::Idle);
    m_pause->setEnabled(state != State::Idle);
    m_stop->setEnabled(state != State::Idle);
    m_pause->setText(state == State::Paused ? u"&H继续"_s : u"&P暂停"_s);
}

} // namespace rs
