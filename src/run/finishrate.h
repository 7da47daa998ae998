#pragma once

#include "run/runprogress.h"

#include <QtGlobal>

#include <deque>

namespace rs {

// The pace of a product run over a sliding window of finish times: the products finished within the last window
// (a minute), divided by the window, or by the time the run has been going when that is shorter. A pause stops the
// clock: the finish times move on by the pause, so that a long pause does not read as a slow run. Times are
// milliseconds of any steady clock, given by the caller.
class FinishRate
{
public:
    explicit FinishRate(qint64 windowMs = 60'000) : m_windowMs(windowMs) {}

    // A run starts: nothing has finished yet.
    void start(qint64 nowMs);
    // The run has finished `finishedTotal` products by now; those not seen before finished at `nowMs`.
    void observe(int finishedTotal, qint64 nowMs);
    void pause(qint64 nowMs);
    void resume(qint64 nowMs);

    // The products per minute and, for `remaining` products still to do, the seconds left.
    RunPace pace(qint64 remaining, qint64 nowMs) const;

private:
    const qint64 m_windowMs;
    std::deque<qint64> m_finishTimes; // oldest first
    qint64 m_startMs = 0;
    int m_seen = 0;
    std::optional<qint64> m_pausedAt;
};

} // namespace rs
