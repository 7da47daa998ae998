/*
 * Pauses and stops a run. checkpoint blocks on the condition variable while the run is paused, and
 * stop, after setting the flag, takes m_writes exclusively to wait for open WriteScopes.
 */
#include "run/rungate.h"

namespace rs {

void RunGate::pause()
{
    std::lock_guard lock(m_mutex);
    if (!isStopped())
        m_paused = true;
}

void RunGate::resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_resumed.notify_all();
}

void RunGate::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped.store(true, std::memory_order_release);
        m_paused = false;
    }
    m_resumed.notify_all();
    // Wait for the writes in progress; none can begin after this.
    std::unique_lock writes(m_writes);
}

bool RunGate::isPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_paused;
}

bool RunGate::checkpoint()
{
    std::unique_lock lock(m_mutex);
    m_resumed.wait(lock, [this] { return !m_paused || isStopped(); });
    return !isStopped();
}

// The shared lock is taken before the flag is read, so a scope that saw no stop holds stop() back
// until it ends.
RunGate::WriteScope::WriteScope(RunGate &gate) : m_lock(gate.m_writes), m_allowed(!gate.isStopped()) {}

RunGate::WriteScope::~WriteScope() = default;

} // namespace rs
