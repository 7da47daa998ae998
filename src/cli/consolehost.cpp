#include "cli/consolehost.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// How long a stretch of log lines may gather before it is flushed.
constexpr std::chrono::milliseconds FlushDelay{50};

} // namespace

ConsoleHost::ConsoleHost(std::FILE *out, std::FILE *err) : m_out(out), m_err(err)
{
    m_flusher = std::thread([this] { flushLoop(); });
}

ConsoleHost::~ConsoleHost()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    m_flusher.join();
    std::fflush(m_out);
}

void ConsoleHost::flushLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        m_wake.wait(lock, [this] { return m_pending || m_closing; });
        m_wake.wait_for(lock, FlushDelay, [this] { return m_closing; });
        if (m_pending) {
            std::fflush(m_out);
            m_pending = false;
        }
    }
}

void ConsoleHost::write(std::FILE *stream, const QString &text, Flush flush)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s);
    const QByteArray bytes = lines.toUtf8() + '\n';
    const std::lock_guard lock(m_mutex);
    if (flush == Flush::Now && stream != m_out && m_pending) {
        // What the log said before the message comes first.
        std::fflush(m_out);
        m_pending = false;
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    if (flush == Flush::Now) {
        std::fflush(stream);
        if (stream == m_out)
            m_pending = false;
    } else if (!m_pending) {
        m_pending = true;
        m_wake.notify_one();
    }
}

void ConsoleHost::appendLog(int logNo, const QString &line)
{
    // The product workers' own logs repeat what the main log shows; the console prints the main log only.
    if (logNo == 0)
        write(m_out, line, Flush::Soon);
}

void ConsoleHost::showError(const QString &text)
{
    write(m_err, text, Flush::Now);
}

void ConsoleHost::information(const QString &text, const QString &)
{
    write(m_out, text, Flush::Now);
}

void ConsoleHost::error(const QString &text)
{
    write(m_err, text, Flush::Now);
}

bool ConsoleHost::question(const QString &text, const QString &)
{
    write(m_err, text, Flush::Now);
    return false;
}

Prompter::Answer ConsoleHost::questionWithCancel(const QString &text, const QString &)
{
    write(m_err, text, Flush::Now);
    return Answer::Cancel;
}

} // namespace rs
