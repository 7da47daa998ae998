/*
 * Shows the current run in a progress bar and a text label, fed by two signals. RunControl's
 * stateChanged reports the mode and the pause state, and the host's progressReported reports the
 * figures. Going from idle into a run resets the stored figures and the pace meter. Pause and
 * resume are passed to the meter with the clock's elapsed time. A 250 ms timer redraws from the
 * last stored figures while a run is active.
 */
#include "ui/main/runprogressstatus.h"

#include "ui/main/windowhost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

constexpr int RefreshMs = 250;

// QProgressBar takes int, so values are clamped into 0..INT_MAX. For example, -5 becomes 0 and
// 3000000000 becomes 2147483647.
int clampedInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

RunProgressStatus::RunProgressStatus(RunControl &control, WindowHost &host, QWidget *parent)
    : QWidget(parent), m_control(control), m_bar(new QProgressBar), m_figures(new QLabel)
{
    setObjectName(u"runProgressStatus"_s);
    m_bar->setObjectName(u"runProgressBar"_s);
    m_figures->setObjectName(u"runProgressFigures"_s);
    m_bar->setMaximumWidth(240);
    // A 0..1 range at 0 leaves the bar empty until the first refresh sets real figures.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_figures, 1);
    // m_clock is the single time base for the pace meter, in milliseconds since construction.
    m_clock.start();

    m_refresh.setInterval(RefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &RunProgressStatus::refresh);
    connect(&m_control, &RunControl::stateChanged, this, &RunProgressStatus::onStateChanged);
    connect(&host, &WindowHost::progressReported, this, &RunProgressStatus::onProgress);
}

void RunProgressStatus::onStateChanged()
{
    const RunMode mode = m_control.runMode();
    const bool paused = m_control.isPaused();
    // The kind is set only when leaving Idle. Going back to Idle only stops the timer, so the last
    // figures stay on show.
    if (mode != m_mode) {
        if (m_mode == RunMode::Idle) {
            // A new run: the last run's figures give way.
            m_progress = {};
            m_progress.kind = mode == RunMode::List ? RunProgress::Kind::List : RunProgress::Kind::Product;
            m_rate.start(m_clock.elapsed());
            m_bar->show();
        }
        m_mode = mode;
        if (mode == RunMode::Idle)
            m_refresh.stop();
        else
            m_refresh.start();
    }
    if (paused != m_paused) {
        m_paused = paused;
        if (paused)
            m_rate.pause(m_clock.elapsed());
        else
            m_rate.resume(m_clock.elapsed());
    }
    // Redrawing here makes a pause or resume show at once, even after the timer has stopped.
    refresh();
}

void RunProgressStatus::onProgress(const RunProgress &progress)
{
    // Figures of a run are taken while it runs, and its final ones once; what comes after them is stale.
    if (m_progress.ended || (m_mode == RunMode::Idle && !progress.ended))
        return;
    // Once final figures are stored, ended stays true until the next run resets m_progress, so
    // later reports are dropped.
    m_progress = progress;
    if (progress.kind == RunProgress::Kind::Product)
        m_rate.observe(progress.productsFinished(), m_clock.elapsed());
    // Final figures are drawn at once, since the run may already be idle with the timer stopped.
    if (progress.ended)
        refresh();
}

void RunProgressStatus::refresh()
{
    const RunProgress &progress = m_progress;
    const bool products = progress.kind == RunProgress::Kind::Product;
    const qint64 total = products ? progress.productsToDo : progress.pagesToRead;
    const qint64 done = products ? progress.productsFinished() : progress.pagesRead;
    // The range is kept at least 1 so that a zero total does not turn the bar into a busy
    // indicator. The value is capped at the total: 12 done of 10 shows as 10 of 10.
    m_bar->setRange(0, std::max(1, clampedInt(total)));
    m_bar->setValue(clampedInt(std::min(done, total)));
    // Pace and time left apply only to product runs, counted from the products still left.
    const RunPace pace = products ? m_rate.pace(total - done, m_clock.elapsed()) : RunPace{};
    const QString text = progressFigures(progress, pace, m_paused);
    // The text is set only when it changes, which avoids relaying out the label every 250 ms.
    if (m_figures->text() != text)
        m_figures->setText(text);
}

} // namespace rs
