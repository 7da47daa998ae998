/*
 * Turns SIGINT and SIGTERM into a Qt signal by the self-pipe method. The handler writes one byte
 * to a socket pair, and a QSocketNotifier on the read end emits interrupted() on the thread that
 * owns the watch. g_pipe is process-wide, so only one watch can work at a time. waitInterruptibly
 * runs the blocking wait on a helper thread while the calling thread's event loop handles
 * interrupts.
 */
#include "cli/interruptwatch.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rs {

namespace {

int g_pipe[2] = {-1, -1};

// Calls only write(), which may be used in a signal handler. Its result is ignored: the socket is
// non-blocking, and a full socket already has bytes that will wake the reader.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

InterruptWatch::InterruptWatch(QObject *parent) : QObject(parent)
{
    // If the socket pair cannot be made, no notifier or handler is installed and the signals keep
    // their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reads until the socket is empty, so a burst of signals gives one emission per
        // activation.
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        Q_EMIT interrupted();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls that the signal interrupted, instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

InterruptWatch::~InterruptWatch()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool waitInterruptibly(const std::function<void()> &waitEnded, const std::function<bool()> &stop)
{
    InterruptWatch interrupts;
    QEventLoop loop;
    bool stopped = false;
    QObject::connect(&interrupts, &InterruptWatch::interrupted, &loop, [&] {
        // Only the first interrupt calls stop; later ones are ignored while the download winds
        // down.
        if (stopped)
            return;
        stopped = true;
        if (!stop()) {
            std::fflush(stdout);
            std::fflush(stderr);
            // _Exit skips destructors and atexit handlers, so the stdio buffers are flushed by
            // hand first.
            std::_Exit(1);
        }
    });
    std::thread waiter([&] {
        waitEnded();
        // Called from the waiter thread, so the quit is queued to the loop's own thread.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop quits only after waitEnded has returned, so the join does not block for long.
    waiter.join();
    return stopped;
}

} // namespace rs
