#include "run/finishrate.h"

#include <algorithm>
#include <cmath>

namespace rs {

void FinishRate::start(qint64 nowMs)
{
    m_finishTimes.clear();
    m_startMs = nowMs;
    m_seen = 0;
    m_pausedAt.reset();
}

void FinishRate::observe(int finishedTotal, qint64 nowMs)
{
    const qint64 at = m_pausedAt.value_or(nowMs);
    for (; m_seen < finishedTotal; ++m_seen)
        m_finishTimes.push_back(at);
    // Only the window is kept, however long the run.
    while (!m_finishTimes.empty() && m_finishTimes.front() <= at - m_windowMs)
        m_finishTimes.pop_front();
}

void FinishRate::pause(qint64 nowMs)
{
    if (!m_pausedAt)
        m_pausedAt = nowMs;
}

void FinishRate::resume(qint64 nowMs)
{
    if (!m_pausedAt)
        return;
    const qint64 paused = std::max<qint64>(0, nowMs - *m_pausedAt);
    m_pausedAt.reset();
    m_startMs += paused;
    for (qint64 &time : m_finishTimes)
        time += paused;
}

RunPace FinishRate::pace(qint64 remaining, qint64 nowMs) const
{
    const qint64 now = m_pausedAt.value_or(nowMs);
    const qint64 since = now - m_windowMs;
    const auto inWindow =
        std::count_if(m_finishTimes.begin(), m_finishTimes.end(), [since](qint64 time) { return time > since; });
    RunPace pace;
    if (m_seen == 0)
        return pace;
    // A run younger than the window is measured over its own age (at least a second, so that the first product
    // of a run does not read as thousands a minute).
    const qint64 spanMs = std::clamp<qint64>(now - m_startMs, 1000, m_windowMs);
    const double perMs = static_cast<double>(inWindow) / static_cast<double>(spanMs);
    pace.perMinute = perMs * 60'000.0;
    if (remaining <= 0)
        pace.secondsLeft = 0;
    else if (perMs > 0)
        pace.secondsLeft = static_cast<qint64>(std::ceil(static_cast<double>(remaining) / perMs / 1000.0));
    return pace;
}

} // namespace rs
