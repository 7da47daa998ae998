// Hostile answers through the whole program: a product page and a picture that expand without end, a picture that
// redirects to itself, pictures at this machine's addresses and a description with many pictures. Each run ends on
// its own with a clear text for what was refused, and the rest of the product is kept.

#include "reliability.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

constexpr int ExitCompleted = 0;
// The program's peak memory may not come near what the hostile answers expand to (128 MB and more).
constexpr qint64 PeakMemoryBoundKiB = 200 * 1024;

const QString GoodProduct = productLink(u"1000001"_s);

class HostileAnswers : public ReliabilityTest
{
protected:
    // Runs the product command and reads the program's peak resident memory in KiB.
    CommandResult productsMeasured(qint64 &peakKiB)
    {
        const QString report = m_reports.filePath(u"peak-memory.txt"_s);
        m_launcher = {u"python3"_s, QStringLiteral(RUOSHAN_PEAK_MEMORY_SCRIPT), report};
        const CommandResult run = products();
        m_launcher.clear();
        QFile file(report);
        peakKiB = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : -1;
        return run;
    }

    // Outside the data folder, whose files the checks walk.
    TempDir m_reports;

    // The largest file below the data folder.
    qint64 largestFile() const
    {
        qint64 largest = 0;
        QDirIterator files(m_data.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext())
            largest = std::max(largest, QFileInfo(files.next()).size());
        return largest;
    }
};

TEST_F(HostileAnswers, GzipBombPageFailsItsProductWithinBoundedMemory)
{
    const QString bomb = productLink(u"sec-bomb"_s);
    listProducts({bomb, GoodProduct});
    qint64 peakKiB = 0;
    const CommandResult run = productsMeasured(peakKiB);
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    RecordProperty("peak_kib", static_cast<int>(peakKiB));
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, PeakMemoryBoundKiB);
    EXPECT_TRUE(run.mentions(u"页面超过 16 MB，已停止读取"_s)) << run.dump().toStdString();
    EXPECT_EQ(run.failedProducts(), QStringList{bomb}) << run.dump().toStdString();
    expectWrittenExactly({GoodProduct}, run.dump());
}

TEST_F(HostileAnswers, GzipBombPictureFailsThePictureWithinBoundedMemoryAndDisk)
{
    const QString product = productLink(u"sec-bombpic"_s);
    listProducts({product});
    qint64 peakKiB = 0;
    const CommandResult run = productsMeasured(peakKiB);
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    RecordProperty("peak_kib", static_cast<int>(peakKiB));
    EXPECT_GT(peakKiB, 0);
    EXPECT_LT(peakKiB, PeakMemoryBoundKiB);
    // The picture is listed among those that failed (the worker's log, which the console does not print, gives
    // the reason); the picture beside it is saved and the product written.
    EXPECT_TRUE(run.hasLine(u"http://img03.taobaocdn.com/hostile/bomb.jpg"_s)) << run.dump().toStdString();
    EXPECT_FALSE(run.hasLine(u"http://img03.taobaocdn.com/hostile/good.jpg"_s)) << run.dump().toStdString();
    expectWrittenExactly({product}, run.dump());
    EXPECT_LE(largestFile(), qint64(32) << 20);
    expectFilesInTheirFolders();
}

TEST_F(HostileAnswers, SelfRedirectingPictureEndsAfterTenRedirects)
{
    // One attempt per picture, so that the requests counted are those of one download.
    writeSettings({{u"DESCIMAGEFAIL/FailDownLoad"_s, u"1"_s}});
    const QString product = productLink(u"sec-loop"_s);
    listProducts({product});
    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/loop.jpg"_s), 11);
    EXPECT_TRUE(run.hasLine(u"http://img03.taobaocdn.com/hostile/loop.jpg"_s)) << run.dump().toStdString();
    EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/good.jpg"_s), 1);
    expectWrittenExactly({product}, run.dump());
}

struct PrivateCase
{
    const char *name;
    QString allow; // UPDATEINFO/ImagePrivateHosts, empty: not in settings.ini
    int requests;  // pictures requested from 127.0.0.1 and localhost
};

class PrivatePictures : public HostileAnswers, public testing::WithParamInterface<PrivateCase>
{
};

TEST_P(PrivatePictures, PicturesAtThisMachineAreRefusedUnlessAllowed)
{
    const PrivateCase &c = GetParam();
    if (!c.allow.isEmpty())
        writeSettings({{u"UPDATEINFO/ImagePrivateHosts"_s, c.allow}});
    const QString product = productLink(u"sec-private"_s);
    listProducts({product});
    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(site().countMatching(u"^http://(127\\.0\\.0\\.1|localhost)/taobaocdn\\.com/"_s), c.requests);
    const bool refused = c.requests == 0;
    EXPECT_EQ(run.hasLine(u"http://127.0.0.1/taobaocdn.com/private.jpg"_s), refused) << run.dump().toStdString();
    EXPECT_EQ(run.hasLine(u"http://localhost/taobaocdn.com/private-name.jpg"_s), refused) << run.dump().toStdString();
    EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/good.jpg"_s), 1);
    expectWrittenExactly({product}, run.dump());
}

INSTANTIATE_TEST_SUITE_P(HostileAnswers, PrivatePictures,
                         testing::Values(PrivateCase{"byDefault", QString(), 0}, PrivateCase{"switchedOff", u"0"_s, 0},
                                         PrivateCase{"allowed", u"1"_s, 2}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

struct PictureCapCase
{
    const char *name;
    QString most; // UPDATEINFO/DescImageMax, empty: not in settings.ini
    int requests; // of the description's 40 pictures
};

class DescriptionPictureCap : public HostileAnswers, public testing::WithParamInterface<PictureCapCase>
{
};

TEST_P(DescriptionPictureCap, TakesTheFirstPicturesUpToTheBound)
{
    const PictureCapCase &c = GetParam();
    if (!c.most.isEmpty())
        writeSettings({{u"UPDATEINFO/DescImageMax"_s, c.most}});
    const QString product = productLink(u"sec-many"_s);
    listProducts({product});
    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(site().countMatching(u"hostile/many-\\d+\\.jpg"_s), c.requests);
    for (int k = 1; k <= c.requests; ++k)
        EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/many-%1.jpg"_s.arg(k)), 1) << k;
    expectWrittenExactly({product}, run.dump());
}

INSTANTIATE_TEST_SUITE_P(HostileAnswers, DescriptionPictureCap,
                         testing::Values(PictureCapCase{"defaultBoundAboveTheDescription", QString(), 40},
                                         PictureCapCase{"boundCuts", u"5"_s, 5},
                                         PictureCapCase{"boundOfExactlyAll", u"40"_s, 40},
                                         PictureCapCase{"zeroReadsAsTheDefault", u"0"_s, 40}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace rs::test
