#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

namespace rs {

// Pause and stop of one run, shared by all its workers. Pausing is cooperative: a worker calls checkpoint() at its
// safe points (never while it holds RunLock, a turn or a hand-over), and stays there while the run is paused.
// A stopped run never resumes: checkpoint() returns false from then on, and a transfer in flight is aborted through
// stopFlag(), which the page fetcher's progress callback reads.
//
// A worker that writes (stores rows, appends to the save file) does so inside a WriteScope; stop() waits until the
// writes in progress have finished and lets no new one begin, so a stopped worker writes nothing more.
class RunGate final
{
public:
    void pause();
    void resume();
    void stop();

    bool isPaused() const;
    bool isStopped() const { return m_stopped.load(std::memory_order_acquire); }
    const std::atomic<bool> &stopFlag() const { return m_stopped; }

    // Blocks while the run is paused. False once the run is stopped.
    bool checkpoint();

    class WriteScope final
    {
    public:
        explicit WriteScope(RunGate &gate);
        ~WriteScope();
        WriteScope(const WriteScope &) = delete;
        WriteScope &operator=(const WriteScope &) = delete;
        // False when the run was stopped before the write could begin: the caller must not write.
        bool allowed() const { return m_allowed; }

    private:
        std::shared_lock<std::shared_mutex> m_lock;
        bool m_allowed;
    };

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_paused = false;
    std::atomic<bool> m_stopped{false};
    std::shared_mutex m_writes;
};

} // namespace rs
