// A second start on the data folder of a running window: another window start brings the running one to the front
// and ends; a headless command is refused with the message; a window start that no window answers shows it.

#include "uifixture.h"

#include "shell/engine.h"
#include "ui/main/secondstart.h"
#include "ui/main/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

class SecondStart : public WindowTest
{
protected:
    // The real program on the window's data folder, waited for while this process goes on handling events.
    struct Ended
    {
        bool finished = false;
        int exitCode = -1;
        QString err;
    };
    Ended runProgram(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"RUOSHAN_HOME"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(RUOSHAN_BINARY), QStringList{u"--data-dir"_s, m_dir.path()} + arguments);
        Ended ended;
        if (!process.waitForStarted(30000))
            return ended;
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; })) {
            process.kill();
            process.waitForFinished(10000);
            return ended;
        }
        ended.finished = process.exitStatus() == QProcess::NormalExit;
        ended.exitCode = process.exitCode();
        ended.err = QString::fromUtf8(process.readAllStandardError());
        return ended;
    }

    QString inUseMessage() const
    {
        return u"数据文件夹 "_s + QDir(m_dir.path()).absolutePath() + u" 正由另一个程序使用（进程 "_s +
               QString::number(QCoreApplication::applicationPid()) + u' ' + QCoreApplication::applicationName() +
               u"），请先关闭它。"_s;
    }
};

TEST_F(SecondStart, OfTheWindowBringsTheRunningWindowBackFromTheTray)
{
    ASSERT_TRUE(openWindow());
    listenForSecondStarts(*m_window, m_dir.path());
    m_window->setTrayCheck([] { return true; });
    m_window->minimiseToTray();
    ASSERT_FALSE(m_window->isVisible());

    const Ended second = runProgram({});
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains(u"正由另一个程序使用"_s)) << second.err.toStdString();
    EXPECT_TRUE(waitFor([&] { return m_window->isVisible() && !m_window->isMinimized(); }));
}

TEST_F(SecondStart, OfAHeadlessCommandIsRefusedAndLeavesTheWindowAlone)
{
    ASSERT_TRUE(openWindow());
    listenForSecondStarts(*m_window, m_dir.path());
    m_window->setTrayCheck([] { return true; });
    m_window->minimiseToTray();

    const Ended refused = runProgram({u"products"_s, u"--save"_s, m_dir.filePath(u"other.csv"_s)});
    EXPECT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err.trimmed(), inUseMessage());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"other.csv"_s)));
    EXPECT_FALSE(m_window->isVisible());
}

// The holder is a program without a window (a headless run, here this test's own engine): nothing answers, so the
// second window says who holds the folder and is not shown.
TEST_F(SecondStart, OfTheWindowThatNoWindowAnswersSaysWhoHoldsTheFolder)
{
    Engine holder(m_dir.path(), std::make_shared<SessionSecretStore>());
    ASSERT_TRUE(holder.start().ok());

    Engine second(m_dir.path(), std::make_shared<SessionSecretStore>());
    EXPECT_EQ(startEngineForWindow(second, m_prompter), WindowStart::InUse);
    EXPECT_EQ(m_prompter.texts(u"error"_s), QStringList{inUseMessage()});
}

} // namespace

} // namespace rs::test
