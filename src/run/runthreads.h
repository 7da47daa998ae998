#pragma once

#include "run/rungate.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace rs {

// The threads of one run (its workers and, for a product run, its writer), and the one place that starts and joins
// them. stop() halts the run through its gate and returns at once; the threads are joined by a reaper thread of
// their own, never by the thread that stops the run, and once every thread started so far has ended and been
// joined, the end is reported. So a window that stops a run never waits for a worker stuck in a transfer, and a
// worker may stop its own run.
class RunThreads final
{
public:
    // gate: the run's gate, which must outlive this object.
    explicit RunThreads(RunGate &gate);
    // Safe at any time: stops the gate and waits for every thread, so nothing of the run is left running. A run
    // whose threads wait for something else than the gate (the writer's input) ends that first. Must not be
    // called on one of these threads.
    ~RunThreads();
    RunThreads(const RunThreads &) = delete;
    RunThreads &operator=(const RunThreads &) = delete;

    // How the end is reported, set before the first start: `ended` is queued to the thread of `context` (the run
    // that owns these threads; dropped when it is gone by then), or, without a context, called on the reaper.
    void onEnded(QObject *context, std::function<void()> ended);
    void onEnded(std::function<void()> ended);

    // Starts a thread running body. May be called on one of these threads: a phase that starts the next keeps the
    // run from ending in between.
    void start(std::function<void()> body);
    // Starts count threads running body(n), n = 1 .. count, in that order.
    void start(int count, const std::function<void(int)> &body);

    // Halts the run through its gate (a transfer in flight is aborted, a write in progress finishes) and returns
    // without waiting for any thread. When no thread is running any more, the end is reported again, so that a
    // caller that stops a run always hears of its end.
    void stop();

    // True on one of these threads (or the reaper).
    bool isOwnThread() const;
    // Blocks until every thread has ended, been joined and its end reported: for callers with no event loop to
    // return to (the command line, tests). Returns at once on one of these threads, which would wait for itself.
    void wait();

private:
    void startLocked(std::function<void()> body);
    void reap();
    void report(std::unique_lock<std::mutex> &lock);
    bool isOwnThreadLocked() const;

    RunGate &m_gate;
    QObject *m_context = nullptr;
    std::function<void()> m_ended;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;      // started and not yet joined
    std::vector<std::thread::id> m_returned; // whose body has returned: for the reaper to join
    int m_unjoined = 0;                      // threads started and not yet joined
    bool m_active = false;                   // started, and the end not yet reported to the owner
    int m_reporting = 0;                     // reports of the end in progress
    bool m_closing = false;
    std::thread m_reaper;
};

} // namespace rs
