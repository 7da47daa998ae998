/*
 * Writes log lines to one C stream and messages to another, with a background thread that flushes
 * gathered output and redraws a progress line on the error stream. Every member is guarded by
 * m_mutex. write() and progressChanged() run on the callers' threads and wake the flusher through
 * m_wake. The flusher waits, sleeps for a delay, then writes the held lines and redraws. Other
 * writes first erase the progress line and write any held bytes, so output keeps the order it was
 * written in. The destructor stops and joins the flusher before writing what is left.
 */
#include "cli/consolehost.h"

#include "cli/progressline.h"

#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// How long a stretch of log lines may gather before it is flushed.
constexpr std::chrono::milliseconds FlushDelay{50};
// How often the progress line may be redrawn; the log lines gather as long.
constexpr std::chrono::milliseconds RedrawDelay{250};

// Asks the terminal behind the stream for its width. When the ioctl fails (the stream is a pipe or
// a file, for instance) or reports zero columns, 80 is used.
int terminalColumns(std::FILE *stream)
{
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

ConsoleHost::ConsoleHost(std::FILE *out, std::FILE *err) : m_out(out), m_err(err)
{
    // Started in the body, once every member is initialised (m_flusher is declared last), because
    // flushLoop reads them at once.
    m_flusher = std::thread([this] { flushLoop(); });
}

ConsoleHost::~ConsoleHost()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so that the flusher's wait predicates see it; both waits in flushLoop
        // end on it.
        m_closing = true;
    }
    m_wake.notify_all();
    // Joined before the final writes, so the flusher cannot write to the streams while they run.
    m_flusher.join();
    eraseProgressLine();
    writeHeldLines();
    std::fflush(m_out);
}

bool ConsoleHost::enableProgressLine()
{
    const std::lock_guard lock(m_mutex);
    // isatty gives 1 only for a terminal. On a pipe or file the flag turns off again, even if it
    // was on before.
    m_progressLine = ::isatty(::fileno(m_err)) == 1;
    return m_progressLine;
}

qint64 ConsoleHost::nowMs() const
{
    // Milliseconds since construction on the steady clock, so the rate figures do not jump when
    // the wall clock is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_epoch).count();
}

void ConsoleHost::flushLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        // Blocks until there is work: unflushed lines, an active progress line, or closing. While
        // a run is active this predicate stays true, so the loop runs once per delay and redraws
        // even when no lines arrive.
        m_wake.wait(lock, [this] { return m_pending || m_progressActive || m_closing; });
        // Sleeps the delay so that more lines can gather; only closing cuts it short. For example,
        // with the progress line on, a line written at t=0 is written and flushed about 250 ms
        // later, together with the redraw.
        m_wake.wait_for(lock, m_progressLine ? RedrawDelay : FlushDelay, [this] { return m_closing; });
        if (m_pending) {
            // The line is erased first so that log text shown on the same terminal does not start
            // after the bar.
            eraseProgressLine();
            writeHeldLines();
            std::fflush(m_out);
            m_pending = false;
        }
        // No redraw when closing; the destructor erases the line instead.
        if (m_progressActive && !m_closing)
            drawProgressLine();
    }
}

void ConsoleHost::writeHeldLines()
{
    if (m_held.isEmpty())
        return;
    std::fwrite(m_held.constData(), 1, static_cast<size_t>(m_held.size()), m_out);
    m_held.clear();
}

void ConsoleHost::eraseProgressLine()
{
    // Nothing to erase when no line is on screen, so repeated calls write nothing.
    if (!m_lineShown)
        return;
    // Carriage return to column 0, then erase to the end of the line.
    std::fputs("\r\033[K", m_err);
    std::fflush(m_err);
    m_lineShown = false;
}

void ConsoleHost::drawProgressLine()
{
    // Pace is only worked out for product runs, from the products still to do. Page runs get a
    // default RunPace.
    const RunPace pace = m_progress.kind == RunProgress::Kind::Product
                             ? m_rate.pace(m_progress.productsToDo - m_progress.productsFinished(), nowMs())
                             : RunPace{};
    const QString line = progressLine(m_progress, pace, terminalColumns(m_err));
    // An unchanged text is not redrawn, which saves a terminal write on every quiet tick.
    if (m_lineShown && line == m_shownLine)
        return;
    // The carriage return puts the new text over the old, and the erase-to-end removes the tail of
    // a longer earlier line.
    const QByteArray bytes = "\r" + line.toUtf8() + "\033[K";
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_err);
    std::fflush(m_err);
    m_shownLine = line;
    m_lineShown = true;
}

void ConsoleHost::progressChanged(const RunProgress &progress)
{
    const std::lock_guard lock(m_mutex);
    // Progress is ignored unless enableProgressLine turned the line on.
    if (!m_progressLine)
        return;
    // At a run's end the line is erased and the flag drops, so the flusher stops redrawing and
    // goes back to waiting for lines.
    if (progress.ended) {
        m_progressActive = false;
        eraseProgressLine();
        return;
    }
    // The rate restarts when a new run begins or the kind changes, for example from pages to
    // products, so the pace covers only the current phase.
    if (!m_progressActive || progress.kind != m_progress.kind)
        m_rate.start(nowMs());
    m_progress = progress;
    if (progress.kind == RunProgress::Kind::Product)
        m_rate.observe(progress.productsFinished(), nowMs());
    // The flusher is only woken on the switch to active; later changes are picked up by the next
    // periodic redraw.
    if (!m_progressActive) {
        m_progressActive = true;
        m_wake.notify_one();
    }
}

void ConsoleHost::write(std::FILE *stream, const QString &text, Flush flush)
{
    QString lines = text;
    // CRLF is folded to LF and one newline is added per call, so the text passed in should not end
    // with its own newline.
    lines.replace(u"\r\n"_s, u"\n"_s);
    const QByteArray bytes = lines.toUtf8() + '\n';
    const std::lock_guard lock(m_mutex);
    // Only unhurried log lines for standard output are held while the progress line is on; they
    // reach the stream in the flusher, after the line is erased.
    if (m_progressLine && stream == m_out && flush == Flush::Soon) {
        // Written with the next redraw, so that the progress line is out of their way.
        m_held += bytes;
        if (!m_pending) {
            m_pending = true;
            m_wake.notify_one();
        }
        return;
    }
    // Any other write takes the line away and writes the held bytes first, so earlier log lines
    // still come before this text.
    eraseProgressLine();
    writeHeldLines();
    // An urgent message to the error stream first flushes standard output, so that log lines
    // already written appear before it on a shared terminal.
    if (flush == Flush::Now && stream != m_out && m_pending) {
        // What the log said before the message comes first.
        std::fflush(m_out);
        m_pending = false;
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    if (flush == Flush::Now) {
        std::fflush(stream);
        // m_pending tracks only m_out, so it is cleared only when m_out itself was flushed.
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
    // The question is printed to the error stream and answered false without reading any input.
    return false;
}

Prompter::Answer ConsoleHost::questionWithCancel(const QString &text, const QString &)
{
    write(m_err, text, Flush::Now);
    // Printed the same way; the answer is always Cancel.
    return Answer::Cancel;
}

} // namespace rs
