#pragma once

#include <condition_variable>
#include <mutex>

namespace rs {

// The moment a run has ended in its own terms (stopped, or its last step done), for callers without an event loop
// that wait for it: set once per run, waited on by any thread, cleared when the next run starts.
class RunEndLatch final
{
public:
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_ended = false;
    }
    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
};

} // namespace rs
