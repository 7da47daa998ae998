/*
 * Tests ConsoleHost by handing it the writing ends of two pipes in place of standard output and
 * error, then reading back what reached each pipe. Pipe's reading end never blocks, so a read sees
 * only what the host has already flushed. That lets the tests check when output is written and not
 * only what is written.
 */
#include "cli/consolehost.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// A pipe whose reading end never blocks: what has been flushed so far can be read at any moment.
class Pipe
{
public:
    Pipe()
    {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            // Non-blocking, so take() returns what is there instead of waiting for more.
            m_read = ends[0];
            ::fcntl(m_read, F_SETFL, O_NONBLOCK);
            m_write = ::fdopen(ends[1], "w");
        }
    }
    ~Pipe()
    {
        // fclose also closes the writing end that fdopen took over.
        if (m_write)
            std::fclose(m_write);
        if (m_read >= 0)
            ::close(m_read);
    }
    std::FILE *stream() const { return m_write; }
    QByteArray take()
    {
        QByteArray all;
        char buffer[4096];
        // The loop ends on 0 or -1. On an empty non-blocking pipe, read gives -1 at once, so take
        // never waits.
        for (ssize_t n; (n = ::read(m_read, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        return all;
    }
    // Reads until `expected` bytes came or the time is up.
    QByteArray takeWithin(qsizetype expected, std::chrono::milliseconds limit)
    {
        QByteArray all = take();
        const auto end = std::chrono::steady_clock::now() + limit;
        // Polls every 5 ms for output that reaches the pipe after the call has returned. On
        // timeout it gives what came, and the comparison then fails.
        while (all.size() < expected && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            all += take();
        }
        return all;
    }

private:
    int m_read = -1;
    std::FILE *m_write = nullptr;
};

class ConsoleHostTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(out.stream() && err.stream()); }

    Pipe out;
    Pipe err;
};

TEST_F(ConsoleHostTest, LogLinesReachTheConsoleWithoutAnotherWrite)
{
    ConsoleHost console(out.stream(), err.stream());
    // "\r\n" is expected as "\n", and worker 3's line is absent from the expected text. If that
    // line reached standard output, take would read it too and the equality would fail.
    console.appendLog(0, u"第一行\r\n第二行"_s);
    console.appendLog(3, u"a worker's own line"_s);
    const QByteArray expected = u"第一行\n第二行\n"_s.toUtf8();
    EXPECT_EQ(out.takeWithin(expected.size(), std::chrono::seconds(5)), expected);
}

TEST_F(ConsoleHostTest, MessagesComeAfterTheLinesBeforeThem)
{
    ConsoleHost console(out.stream(), err.stream());
    console.appendLog(0, u"log line"_s);
    console.showError(u"something failed"_s);
    // Both are on their way the moment the message returns.
    EXPECT_EQ(out.take(), "log line\n"_ba);
    EXPECT_EQ(err.take(), "something failed\n"_ba);
    console.appendLog(0, u"next"_s);
    console.information(u"summary"_s);
    EXPECT_EQ(out.take(), "next\nsummary\n"_ba);
}

TEST_F(ConsoleHostTest, EndingFlushesWhatIsLeft)
{
    {
        ConsoleHost console(out.stream(), err.stream());
        for (int i = 0; i < 100; ++i)
            console.appendLog(0, QString::number(i));
    }
    // Read after the host's scope has ended: all 100 lines must be in the pipe once it is
    // destroyed.
    const QByteArray all = out.take();
    EXPECT_TRUE(all.startsWith("0\n1\n"));
    EXPECT_TRUE(all.endsWith("98\n99\n"));
    EXPECT_EQ(all.count('\n'), 100);
}

} // namespace
