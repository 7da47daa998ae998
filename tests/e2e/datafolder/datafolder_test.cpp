// One program per data folder, through the real program: a second start on a folder in use is refused with the
// folder and the process that holds it, and a holder killed with SIGKILL leaves nothing that blocks the next start.

#include "productcommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

constexpr int ExitCompleted = 0;
constexpr int ExitRefused = 2;

const QString Shop = u"http://main3x5.1688.com/"_s;

QString inUseMessage(const QString &dataDir, qint64 pid)
{
    return u"数据文件夹 "_s + dataDir + u" 正由另一个程序使用（进程 "_s + QString::number(pid) +
           u" ruoshan），请先关闭它。"_s;
}

class DataFolderInUse : public ProductCommandTest
{
protected:
    QStringList listShop()
    {
        const CommandResult listed = list(Shop);
        EXPECT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
        QStringList links = babyLinks();
        links.sort();
        EXPECT_EQ(links.size(), 15);
        return links;
    }
    QString otherSaveFile() const { return m_data.filePath(u"out/other.csv"_s); }
    QString dataDir() const { return QDir(m_data.path()).absolutePath(); }
};

// Two product runs started together on one folder, each with its own save file: before the folder was taken by
// one program, both ran and products landed in both files.
TEST_F(DataFolderInUse, TwoRunsStartedTogetherOneIsRefusedAndEveryProductIsWrittenOnce)
{
    const QStringList shop = listShop();
    site().setLatency(20);
    const std::unique_ptr<QProcess> first = startProgram({u"products"_s, u"--save"_s, saveFile()});
    const std::unique_ptr<QProcess> second = startProgram({u"products"_s, u"--save"_s, otherSaveFile()});
    ASSERT_TRUE(first && second);
    const qint64 pids[] = {first->processId(), second->processId()};
    const CommandResult results[] = {finishProgram(*first), finishProgram(*second)};

    const int refused = results[0].exitCode == ExitRefused ? 0 : 1;
    const int ran = 1 - refused;
    const QString files[] = {saveFile(), otherSaveFile()};
    ASSERT_TRUE(results[ran].finished) << results[ran].dump().toStdString();
    EXPECT_EQ(results[ran].exitCode, ExitCompleted) << results[ran].dump().toStdString();
    EXPECT_EQ(results[refused].exitCode, ExitRefused) << results[refused].dump().toStdString();
    EXPECT_EQ(results[refused].err.trimmed(), inUseMessage(dataDir(), pids[ran]))
        << results[refused].dump().toStdString();
    EXPECT_TRUE(results[refused].out.isEmpty()) << results[refused].dump().toStdString();

    EXPECT_FALSE(QFile::exists(files[refused]));
    const SaveFileContent content = readSaveFile(files[ran], Layout::V4);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    QStringList written = content.links(Layout::V4);
    written.sort();
    EXPECT_EQ(written, shop);
    EXPECT_TRUE(babyLinks().isEmpty());
}

// The other commands are refused the same way while a run holds the folder.
TEST_F(DataFolderInUse, EveryCommandIsRefusedWhileARunHoldsTheFolder)
{
    listShop();
    // Slow answers keep the holder running through every refusal.
    site().setLatency(3000);
    const std::unique_ptr<QProcess> holder = startProgram({u"products"_s, u"--save"_s, saveFile()});
    ASSERT_TRUE(holder);
    // The first log line comes after the start: the folder is taken.
    ASSERT_TRUE(holder->waitForReadyRead(30000));

    const QList<QStringList> commands = {
        {u"list"_s, Shop, u"--save"_s, otherSaveFile()},
        {u"products"_s, u"--save"_s, otherSaveFile()},
        {u"categories"_s, u"ali"_s},
        {u"attributes"_s, u"tb"_s, u"50010850"_s},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const CommandResult refused = runProgram(command);
        EXPECT_EQ(refused.exitCode, ExitRefused) << refused.dump().toStdString();
        EXPECT_EQ(refused.err.trimmed(), inUseMessage(dataDir(), holder->processId())) << refused.dump().toStdString();
    }
    EXPECT_EQ(holder->state(), QProcess::Running);
    holder->kill();
    holder->waitForFinished(30000);
    EXPECT_FALSE(QFile::exists(otherSaveFile()));
}

// SIGKILL takes the process and with it the lock; its pid stays in the lock file and must not matter.
TEST_F(DataFolderInUse, AHolderKilledWithSigkillDoesNotBlockTheNextStart)
{
    const QStringList shop = listShop();
    site().setLatency(50);
    qint64 killedPid = 0;
    const CommandResult killed = products({}, [&](const QString &line, QProcess &process) {
        if (line.contains(u"下载成功"_s) || line.contains(u"正在下载"_s)) {
            killedPid = process.processId();
            process.kill();
        }
    });
    ASSERT_FALSE(killed.finished && killed.exitCode == ExitCompleted) << killed.dump().toStdString();
    ASSERT_GT(killedPid, 0) << killed.dump().toStdString();
    QFile lock(m_data.filePath(u"ruoshan.lock"_s));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readLine().trimmed().toLongLong(), killedPid);
    lock.close();

    site().setLatency(0);
    const QStringList mode = QFile::exists(saveFile()) ? QStringList{u"--append"_s} : QStringList{};
    const CommandResult next = products(mode);
    ASSERT_TRUE(next.finished) << next.dump().toStdString();
    EXPECT_EQ(next.exitCode, ExitCompleted) << next.dump().toStdString();
    const SaveFileContent content = readSaveFile(saveFile(), Layout::V4);
    ASSERT_TRUE(content.ok()) << content.error.toStdString();
    QStringList written = content.links(Layout::V4);
    written.sort();
    EXPECT_EQ(written, shop);
}

} // namespace
} // namespace rs::test
