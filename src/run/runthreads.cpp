#include "run/runthreads.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

namespace rs {

RunThreads::RunThreads(RunGate &gate) : m_gate(gate) {}

RunThreads::~RunThreads()
{
    m_gate.stop();
    std::unique_lock lock(m_mutex);
    if (isOwnThreadLocked())
        qFatal("A run's threads were destroyed by one of them");
    m_changed.wait(lock, [this] { return m_unjoined == 0 && m_reporting == 0; });
    m_closing = true;
    lock.unlock();
    m_changed.notify_all();
    if (m_reaper.joinable())
        m_reaper.join();
}

void RunThreads::onEnded(QObject *context, std::function<void()> ended)
{
    std::lock_guard lock(m_mutex);
    m_context = context;
    m_ended = std::move(ended);
}

void RunThreads::onEnded(std::function<void()> ended)
{
    onEnded(nullptr, std::move(ended));
}

void RunThreads::start(std::function<void()> body)
{
    std::lock_guard lock(m_mutex);
    startLocked(std::move(body));
}

void RunThreads::start(int count, const std::function<void(int)> &body)
{
    // All under one lock: a first thread that ends at once must not make the run look ended before the others.
    std::lock_guard lock(m_mutex);
    for (int n = 1; n <= count; ++n)
        startLocked([body, n] { body(n); });
}

void RunThreads::startLocked(std::function<void()> body)
{
    if (!m_reaper.joinable())
        m_reaper = std::thread([this] { reap(); });
    m_active = true;
    ++m_unjoined;
    // Started under the lock, so that the thread cannot report its return before it is listed.
    m_threads.emplace_back([this, body = std::move(body)] {
        body();
        std::lock_guard ended(m_mutex);
        m_returned.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    });
}

void RunThreads::stop()
{
    m_gate.stop();
    std::unique_lock lock(m_mutex);
    // With a context the end of the last run has been delivered once m_active is false, even while the reaper has
    // not yet come back from queueing it; without one, a report in progress is still being delivered to its caller.
    if (!m_active && m_unjoined == 0 && (m_context || m_reporting == 0))
        report(lock);
}

bool RunThreads::isOwnThread() const
{
    std::lock_guard lock(m_mutex);
    return isOwnThreadLocked();
}

bool RunThreads::isOwnThreadLocked() const
{
    const std::thread::id self = std::this_thread::get_id();
    return self == m_reaper.get_id() ||
           std::any_of(m_threads.begin(), m_threads.end(), [self](const std::thread &t) { return t.get_id() == self; });
}

void RunThreads::wait()
{
    std::unique_lock lock(m_mutex);
    if (isOwnThreadLocked())
        return;
    m_changed.wait(lock, [this] { return m_unjoined == 0 && m_reporting == 0; });
}

void RunThreads::reap()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_returned.empty() || m_closing; });
        if (m_returned.empty())
            return;
        std::vector<std::thread> ended;
        for (const std::thread::id id : m_returned) {
            const auto found = std::find_if(m_threads.begin(), m_threads.end(),
                                            [id](const std::thread &t) { return t.get_id() == id; });
            ended.push_back(std::move(*found));
            m_threads.erase(found);
        }
        m_returned.clear();
        lock.unlock();
        for (std::thread &thread : ended)
            thread.join();
        lock.lock();
        m_unjoined -= static_cast<int>(ended.size());
        if (m_unjoined == 0)
            report(lock);
        m_changed.notify_all();
    }
}

// Called with the lock held; reports without it.
void RunThreads::report(std::unique_lock<std::mutex> &lock)
{
    if (!m_ended) {
        m_active = false;
        return;
    }
    ++m_reporting;
    const std::function<void()> ended = m_ended;
    QObject *const context = m_context;
    if (!context)
        m_active = false;
    lock.unlock();
    if (context) {
        QMetaObject::invokeMethod(
            context,
            [this, ended] {
                {
                    std::lock_guard reported(m_mutex);
                    m_active = false;
                }
                ended();
            },
            Qt::QueuedConnection);
    } else {
        ended();
    }
    lock.lock();
    --m_reporting;
    m_changed.notify_all();
}

} // namespace rs
