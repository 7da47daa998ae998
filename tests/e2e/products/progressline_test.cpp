// The progress line of the headless commands: drawn on standard error when that is a terminal (a pseudo-terminal
// here), never on a pipe, off with --no-progress; standard output stays the same bytes whichever way.

#include "productcommand.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

const QByteArray EraseLine = "\r\033[K";

// What one run of the program wrote: standard output from a file, standard error from a terminal or a file.
struct Captured
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

class ProgressLineTest : public ProductCommandTest
{
protected:
    void SetUp() override
    {
        ProductCommandTest::SetUp();
        // The site's reset keeps its latency, which these tests change.
        site().setLatency(0);
    }

    QMap<QString, QString> defaultSettings() const override
    {
        QMap<QString, QString> settings = ProductCommandTest::defaultSettings();
        // One worker: its log lines come in one order, so two runs can be compared byte for byte.
        settings.insert(u"UPDATEINFO/DBThreadNum"_s, u"1"_s);
        return settings;
    }

    // Runs the program with standard output into a file and standard error on a pseudo-terminal (`terminal`) or
    // into a file, and waits for it to end.
    Captured runCaptured(const QStringList &arguments, bool terminal)
    {
        Captured captured;
        const QByteArray outPath = m_data.filePath(u"stdout.bin"_s).toLocal8Bit();
        const QByteArray errPath = m_data.filePath(u"stderr.bin"_s).toLocal8Bit();
        std::vector<QByteArray> argv{QByteArray(RUOSHAN_BINARY), "--data-dir", m_data.path().toLocal8Bit()};
        for (const QString &argument : arguments)
            argv.push_back(argument.toLocal8Bit());
        std::vector<char *> pointers;
        for (QByteArray &argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        const QByteArray folder = m_data.path().toLocal8Bit();

        int master = -1, slave = -1;
        if (terminal) {
            winsize size{};
            size.ws_col = 250;
            size.ws_row = 40;
            if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
                ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
                return captured;
            }
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = terminal ? slave : ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = ::open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(in, 0) < 0 ||
                ::chdir(folder.constData()) != 0)
                ::_exit(126);
            if (terminal)
                ::close(master);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::unsetenv("RUOSHAN_HOME");
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        if (terminal)
            ::close(slave);
        if (child < 0) {
            ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
            return captured;
        }
        QElapsedTimer limit;
        limit.start();
        int status = 0;
        bool ended = false;
        while (!ended && limit.elapsed() < 180'000) {
            if (terminal) {
                pollfd wait{master, POLLIN, 0};
                if (::poll(&wait, 1, 100) > 0) {
                    char buffer[4096];
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0)
                        captured.err.append(buffer, n);
                }
            } else {
                ::usleep(50'000);
            }
            ended = ::waitpid(child, &status, WNOHANG) == child;
        }
        if (!ended) {
            ADD_FAILURE() << "the program did not end in time";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (terminal) {
            // What the program wrote just before it ended; a terminal whose other end is closed reads as EIO.
            char buffer[4096];
            for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
                captured.err.append(buffer, n);
            ::close(master);
        } else {
            QFile err(QString::fromLocal8Bit(errPath));
            if (err.open(QIODevice::ReadOnly))
                captured.err = err.readAll();
        }
        QFile out(QString::fromLocal8Bit(outPath));
        if (out.open(QIODevice::ReadOnly))
            captured.out = out.readAll();
        captured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return captured;
    }

    // The log with its clock readings masked: two runs differ only there.
    static QByteArray withoutClock(const QByteArray &out)
    {
        QString text = QString::fromUtf8(out);
        text.replace(QRegularExpression(u"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"_s), u"<date>"_s);
        text.replace(QRegularExpression(u"\\d\\d:\\d\\d:\\d\\d"_s), u"<time>"_s);
        return text.toUtf8();
    }

    // The lines a terminal shows one over the other: the drawings between carriage returns, escapes left out.
    static QStringList drawings(const QByteArray &err)
    {
        QString text = QString::fromUtf8(err);
        text.remove(u"\033[K"_s);
        QStringList shown;
        for (const QString &piece : text.split(u'\r'))
            if (piece.startsWith(u'['))
                shown.append(piece);
        return shown;
    }
};

TEST_F(ProgressLineTest, ProductRunOnATerminalDrawsItsFiguresAndWritesTheSameLog)
{
    // A product a tenth of a second at least: the run lasts long enough for several drawings.
    site().setLatency(60);
    ASSERT_EQ(list(u"http://main2x5.1688.com/"_s).exitCode, 0);
    const Captured onTerminal = runCaptured({u"products"_s, u"--save"_s, saveFile(), u"--replace"_s}, true);
    ASSERT_EQ(onTerminal.status, 0) << onTerminal.err.toStdString();

    ASSERT_EQ(list(u"http://main2x5.1688.com/"_s).exitCode, 0);
    const Captured inFile = runCaptured({u"products"_s, u"--save"_s, saveFile(), u"--replace"_s}, false);
    ASSERT_EQ(inFile.status, 0) << inFile.err.toStdString();
    site().setLatency(0);

    const QStringList shown = drawings(onTerminal.err);
    ASSERT_FALSE(shown.isEmpty()) << onTerminal.err.toStdString();
    for (const QString &line : shown) {
        EXPECT_TRUE(
            QRegularExpression(u"^\\[[#-]{20}\\] 产品 \\d+/10：成功 \\d+，跳过 0，失败 0；每分钟 .+ 个，剩余 .+；"
                               u"图片 0 张，失败 0 张$"_s)
                .match(line)
                .hasMatch())
            << line.toStdString();
    }
    // The line is taken away before the summary and not drawn again.
    EXPECT_TRUE(onTerminal.err.endsWith(EraseLine)) << onTerminal.err.toStdString();

    EXPECT_TRUE(onTerminal.out.contains("程序执行完毕，共下载 10 个产品, 成功 10 个，失败 0 个"));
    EXPECT_FALSE(onTerminal.out.contains('\033'));
    EXPECT_FALSE(onTerminal.out.contains('\r'));
    EXPECT_EQ(withoutClock(onTerminal.out).toStdString(), withoutClock(inFile.out).toStdString());
    EXPECT_FALSE(inFile.err.contains('\033')) << inFile.err.toStdString();
    EXPECT_FALSE(inFile.err.contains("产品 ")) << inFile.err.toStdString();
}

TEST_F(ProgressLineTest, ListRunOnATerminalDrawsPagesAndProducts)
{
    site().setLatency(60);
    const Captured run = runCaptured({u"list"_s, u"http://main8x5.1688.com/"_s, u"--save"_s, saveFile()}, true);
    site().setLatency(0);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList shown = drawings(run.err);
    ASSERT_FALSE(shown.isEmpty()) << run.err.toStdString();
    for (const QString &line : shown)
        EXPECT_TRUE(QRegularExpression(u"^\\[[#-]{20}\\] 页面 \\d+/(8|\\?)，产品 \\d+ 个$"_s).match(line).hasMatch())
            << line.toStdString();
    EXPECT_TRUE(run.err.contains(EraseLine));
    EXPECT_TRUE(run.out.contains("程序执行完毕，共提取了 40 个产品！"));
    EXPECT_FALSE(run.out.contains('\033'));
}

TEST_F(ProgressLineTest, NoProgressOptionOrAPipeDrawsNothing)
{
    struct Case
    {
        const char *name;
        QStringList extra;
        bool terminal;
    };
    const Case cases[] = {
        {"terminal, --no-progress", {u"--no-progress"_s}, true},
        {"file", {}, false},
    };
    site().setLatency(60);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(list(u"http://main2x5.1688.com/"_s).exitCode, 0);
        const Captured run =
            runCaptured(QStringList{u"products"_s, u"--save"_s, saveFile(), u"--replace"_s} + c.extra, c.terminal);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains('\033')) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("产品 ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("成功 10 个"));
    }
    site().setLatency(0);
}

} // namespace
} // namespace rs::test
