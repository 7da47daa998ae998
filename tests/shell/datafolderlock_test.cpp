/*
 * Checks DataFolderLock, which takes a lock file in a data folder and writes the holder's pid and
 * program name into it. acquire reports Acquired, Held with the holder read back, or Failed with
 * an error. The last test shows that Engine::start on a held folder is refused with InUse and
 * creates neither the database nor the settings folder.
 */
#include "shell/datafolderlock.h"
#include "shell/engine.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// flock belongs to an open of the file, so a second open in this same process meets the first one's lock as a
// second program would.
TEST(DataFolderLock, ASecondLockOnATakenFolderNamesTheHolderUntilItIsReleased)
{
    TempDir dir;
    DataFolderLock first;
    ASSERT_EQ(first.acquire(dir.path()), DataFolderLock::Outcome::Acquired) << first.error().toStdString();

    DataFolderLock second;
    EXPECT_EQ(second.acquire(dir.path()), DataFolderLock::Outcome::Held);
    EXPECT_FALSE(second.isAcquired());
    // The holder is read from the lock file: this process, under the name the first lock wrote.
    EXPECT_EQ(second.holder().pid, QCoreApplication::applicationPid());
    EXPECT_EQ(second.holder().program, u"ruoshan"_s);

    first.release();
    EXPECT_EQ(second.acquire(dir.path()), DataFolderLock::Outcome::Acquired);
    // After release the second lock takes the folder, and the first now meets it held.
    EXPECT_EQ(first.acquire(dir.path()), DataFolderLock::Outcome::Held);
}

TEST(DataFolderLock, TheHolderOverwritesTheNameLeftByAnEarlierOne)
{
    TempDir dir;
    const QString path = dir.filePath(DataFolderLock::fileName());
    {
        QFile left(path);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        // The leftover is longer than what the new holder writes, so the exact match below shows
        // the file is cut to the new content, not overwritten only at its start.
        left.write("999999999\nsome much longer program name than ours\n");
    }
    DataFolderLock lock;
    ASSERT_EQ(lock.acquire(dir.path()), DataFolderLock::Outcome::Acquired);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "\nruoshan\n");
}

TEST(DataFolderLock, AFolderThatTakesNoFileFailsWithItsPath)
{
    TempDir dir;
    // A regular file stands where the folder should be, so the lock file beneath it cannot be
    // made; the error names that full lock file path.
    const QString notAFolder = dir.filePath(u"file"_s);
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DataFolderLock lock;
    EXPECT_EQ(lock.acquire(notAFolder), DataFolderLock::Outcome::Failed);
    EXPECT_TRUE(lock.error().contains(notAFolder + u"/ruoshan.lock"_s)) << lock.error().toStdString();
}

// A refused start reads no option and opens no database: the folder stays as the holder keeps it.
TEST(DataFolderLock, AnEngineOnATakenFolderIsRefusedBeforeItTouchesTheFolder)
{
    TempDir dir;
    DataFolderLock holder;
    ASSERT_EQ(holder.acquire(dir.path()), DataFolderLock::Outcome::Acquired);

    Engine engine(dir.path(), std::make_shared<SessionSecretStore>());
    const EngineStartup startup = engine.start();
    EXPECT_EQ(startup.failure, EngineStartup::Failure::InUse);
    // The message gives the folder's absolute path and the holder's pid and program name.
    EXPECT_EQ(startup.message, u"数据文件夹 "_s + QDir(dir.path()).absolutePath() + u" 正由另一个程序使用（进程 "_s +
                                   QString::number(QCoreApplication::applicationPid()) + u" ruoshan），请先关闭它。"_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"DB.MDB"_s)));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"settings"_s)));

    holder.release();
    Engine next(dir.path(), std::make_shared<SessionSecretStore>());
    // With the holder released, a new engine on the same folder starts.
    EXPECT_TRUE(next.start().ok());
}

} // namespace

} // namespace rs::test
