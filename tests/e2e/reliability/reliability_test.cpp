// Long and hostile runs of the real program against the local site: runs under faults of every kind, runs killed
// at random moments and resumed, a save file and pictures on a full disk, hostile pages and garbage settings. Each
// one checks that no product is lost or written twice, that the save file holds whole rows only, that no file
// lands outside its folder, and that the program ends on its own.
//
// The short forms run here; scripts/soak runs the long forms through the same tests, sized by the environment:
//   RUOSHAN_SOAK_SHOP=PAGESxPER   the shop of the soak run (default 4x6)
//   RUOSHAN_SOAK_WORKERS=N        its product workers (default 4)
//   RUOSHAN_CRASH_TRIALS=N        killed runs (default 3), RUOSHAN_CRASH_SEED=N their seed

#include "reliability.h"

#include "media/picturestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

constexpr int ExitCompleted = 0;

const QString WriteFailed = u"写入“保存文件”失败！请重新下载，仍有问题请联系软件开发商！"_s;
const QString ShortWrite = u"写入“保存文件”大小不符！请重新下载，仍有问题请联系软件开发商！"_s;

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

std::pair<int, int> soakShopSize()
{
    const QStringList parts = qEnvironmentVariable("RUOSHAN_SOAK_SHOP", u"4x6"_s).split(u'x');
    if (parts.size() == 2 && parts.at(0).toInt() > 0 && parts.at(1).toInt() > 0)
        return {parts.at(0).toInt(), parts.at(1).toInt()};
    return {4, 6};
}

// --- Soak: faults of every kind ----------------------------------------------------------------------------------

class Soak : public ReliabilityTest
{
};

TEST_F(Soak, EveryProductIsWrittenOnceOrStaysPendingUnderFaultsOfEveryKind)
{
    const auto [pages, per] = soakShopSize();
    const QStringList shop = soakShopLinks(pages, per);
    writeSettings({{u"UPDATEINFO/DBThreadNum"_s, QString::number(environmentNumber("RUOSHAN_SOAK_WORKERS", 4))}});
    addFaultsOfEveryKind(0.3, 7);

    // The list run: a page that fails for good takes its products with it, and is named.
    const CommandResult listed = list(soakShop(pages, per));
    ASSERT_TRUE(listed.finished) << listed.dump().toStdString();
    ASSERT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
    const QStringList all = babyLinks();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(all.size(), shop.size() - per * listed.failedPages().size()) << listed.dump().toStdString();
    for (const QString &link : all)
        EXPECT_TRUE(shop.contains(link)) << link.toStdString();

    // The product run, sampling the program's descriptors and threads at each written product.
    QList<ResourceSample> samples;
    const CommandResult run = products({}, [&samples](const QString &line, QProcess &process) {
        if (line.contains(u" 下载成功！"_s) && line.contains(u"..线程 "_s))
            samples.append(sampleResources(process.processId()));
    });
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();

    const std::optional<RunSummary> summary = productSummary(run);
    ASSERT_TRUE(summary) << run.dump().toStdString();
    EXPECT_EQ(summary->claimed, all.size());
    EXPECT_EQ(summary->succeeded + summary->failed, summary->claimed);
    EXPECT_EQ(run.failedProducts().size(), summary->failed);
    EXPECT_EQ(savedLinks().size(), summary->succeeded);
    const QStringList pending = babyLinks();
    for (const QString &link : run.failedProducts())
        EXPECT_TRUE(pending.contains(link)) << "failed but not pending: " << link.toStdString();
    EXPECT_EQ(pending.size(), summary->failed);
    for (const BabyRow &row : babyRows())
        EXPECT_EQ(row.isDl, 0) << "still claimed after the run: " << row.link.toStdString();
    expectEachProductWrittenOnceOrPending(all);
    expectFilesInTheirFolders();

    // Descriptors and threads do not grow with the products: the last quarter of the run holds no more than the
    // first, give or take the connections a worker keeps open; folders stay within the picture store's bound.
    if (samples.size() >= 8) {
        const qsizetype quarter = samples.size() / 4;
        int early = 0;
        int late = 0;
        int earlyFolders = 0;
        int lateFolders = 0;
        int earlyThreads = 0;
        int lateThreads = 0;
        for (qsizetype i = 0; i < quarter; ++i) {
            early = std::max(early, samples.at(i).descriptors);
            earlyFolders = std::max(earlyFolders, samples.at(i).folders);
            earlyThreads = std::max(earlyThreads, samples.at(i).threads);
        }
        for (qsizetype i = samples.size() - quarter; i < samples.size(); ++i) {
            late = std::max(late, samples.at(i).descriptors);
            lateFolders = std::max(lateFolders, samples.at(i).folders);
            lateThreads = std::max(lateThreads, samples.at(i).threads);
        }
        RecordProperty("descriptors_first_quarter", early);
        RecordProperty("descriptors_last_quarter", late);
        RecordProperty("threads_first_quarter", earlyThreads);
        RecordProperty("threads_last_quarter", lateThreads);
        RecordProperty("folders_first_quarter", earlyFolders);
        RecordProperty("folders_last_quarter", lateFolders);
        EXPECT_LE(late, early + 12) << "descriptors early " << early << ", late " << late;
        EXPECT_LE(lateFolders, earlyFolders + PictureStore::KeptFolders + 1)
            << "folders early " << earlyFolders << ", late " << lateFolders;
        EXPECT_LE(lateThreads, earlyThreads + 2) << "threads early " << earlyThreads << ", late " << lateThreads;
    }

    // Without faults a run that adds to the file writes every product left, and each product is there once.
    site().clearFaults();
    if (!pending.isEmpty()) {
        const CommandResult again = products({u"--append"_s});
        ASSERT_TRUE(again.finished) << again.dump().toStdString();
        EXPECT_EQ(again.exitCode, ExitCompleted) << again.dump().toStdString();
        EXPECT_TRUE(babyLinks().isEmpty()) << again.dump().toStdString();
    }
    expectWrittenExactly(all);
    expectFilesInTheirFolders();
}

TEST_F(Soak, AListPageAnsweredWithAnotherPageIsRetriedAndItsProductsKept)
{
    // Page 3 of the shop is answered once with a notice page (status 200, no list, no shop marker).
    SiteFault notice;
    notice.kind = u"notpicture"_s;
    notice.match = u"soak4x5-sale-3\\.html"_s;
    notice.times = 1;
    site().addFault(notice);

    const CommandResult listed = list(soakShop(4, 5));
    ASSERT_TRUE(listed.finished && listed.exitCode == ExitCompleted) << listed.dump().toStdString();
    EXPECT_EQ(site().count(u"soak4x5.1688.com/athena/offerlist/soak4x5-sale-3.html"_s), 2);
    EXPECT_TRUE(listed.failedPages().isEmpty()) << listed.dump().toStdString();
    QStringList links = babyLinks();
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, soakShopLinks(4, 5)) << listed.dump().toStdString();
}

// --- Killed runs -------------------------------------------------------------------------------------------------

class KilledRuns : public ReliabilityTest
{
};

TEST_F(KilledRuns, ResumeWithAppendUntilEveryProductIsWrittenOnceAndRecorded)
{
    const int trials = environmentNumber("RUOSHAN_CRASH_TRIALS", 3);
    QRandomGenerator random(static_cast<quint32>(environmentNumber("RUOSHAN_CRASH_SEED", 20240611)));
    site().setLatency(5);
    const QStringList shop = soakShopLinks(3, 6);

    int repairedRows = 0;
    int unrecordedRows = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        QFile::remove(saveFile());
        ASSERT_EQ(runProgram({u"history"_s, u"clear"_s}).exitCode, ExitCompleted);
        const CommandResult listed = list(soakShop(3, 6));
        ASSERT_TRUE(listed.finished && listed.exitCode == ExitCompleted) << listed.dump().toStdString();
        ASSERT_EQ(babyLinks().size(), shop.size());

        // Killed after a random number of output lines, again and again, until a run ends on its own.
        bool done = false;
        for (int round = 0; round < 30 && !done; ++round) {
            SCOPED_TRACE(round);
            const int killAt = random.bounded(1, 4 * int(shop.size()));
            int lines = 0;
            const QStringList mode = QFile::exists(saveFile()) ? QStringList{u"--append"_s} : QStringList{};
            const CommandResult run = products(mode, [&](const QString &, QProcess &process) {
                if (++lines == killAt)
                    process.kill();
            });
            done = run.finished;
            // A run after a kill that came once every product was done has nothing left to do.
            if (done && !(run.exitCode == 2 && run.err.contains(u"请先下载(或添加)产品列表再执行下载！"_s))) {
                EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
            }
            if (!QFile::exists(saveFile()))
                continue; // killed before the file was made

            // Whole rows only, and no product lost or written twice; a row may be in the file while its product
            // is still listed, until the next run that adds to the file drops it.
            QString error;
            const QStringList written = savedLinks(&error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), written.size());
            const QStringList pending = babyLinks();
            for (const QString &link : shop)
                EXPECT_TRUE(written.contains(link) || pending.contains(link)) << "lost: " << link.toStdString();
            for (const QString &link : written)
                repairedRows += pending.contains(link) ? 1 : 0;

            // The export record and the list change together: a product is recorded exactly when it has left the
            // list, and only once its row is in the file. A product in neither the file nor the record is listed.
            const QStringList recorded = recordedLinks();
            EXPECT_EQ(QSet<QString>(recorded.begin(), recorded.end()).size(), recorded.size());
            for (const QString &link : shop) {
                EXPECT_NE(recorded.contains(link), pending.contains(link)) << "record and list: " << link.toStdString();
                if (recorded.contains(link))
                    EXPECT_TRUE(written.contains(link)) << "recorded but not written: " << link.toStdString();
                else
                    EXPECT_TRUE(pending.contains(link)) << "neither recorded nor listed: " << link.toStdString();
            }
            // A row written just before the kill whose product is still listed and unrecorded: the next run that
            // adds to the file records it as it drops it from the list.
            if (!done) {
                for (const QString &link : written)
                    unrecordedRows += recorded.contains(link) ? 0 : 1;
            }
        }
        ASSERT_TRUE(done) << "no run ended on its own";
        EXPECT_TRUE(babyLinks().isEmpty());
        expectWrittenExactly(shop);
        // Every product in the file is in the record, once, and in no list.
        QStringList recorded = recordedLinks();
        std::sort(recorded.begin(), recorded.end());
        QStringList expected = shop;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(recorded, expected);
        // What the kills left of the pictures being saved, the resumed run's start removed.
        EXPECT_EQ(unfinishedPictures(), QStringList{});
        expectFilesInTheirFolders();
    }
    RecordProperty("rows_written_before_their_product_left_the_list", repairedRows);
    RecordProperty("rows_written_before_their_product_was_recorded", unrecordedRows);
}

// --- A full disk -------------------------------------------------------------------------------------------------

// Mounts a small tmpfs over the save file's folder in a private user and mount namespace for the program's run;
// the folder's content is copied in before and out again (to `stage`) after, since the mount ends with the run.
class FullDisk : public ReliabilityTest, public ::testing::WithParamInterface<bool>
{
protected:
    static QString probeError()
    {
        QTemporaryDir folder;
        QProcess probe;
        probe.start(u"unshare"_s,
                    {u"-rm"_s, u"mount"_s, u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, folder.path()});
        if (!probe.waitForFinished(20000))
            return u"unshare did not end"_s;
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return u"cannot mount a private tmpfs (unshare -rm mount): "_s +
                   QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + probe.errorString();
        return {};
    }

    void useSmallDisk(int kilobytes)
    {
        const QString out = m_data.filePath(u"out"_s);
        const QString stage = m_data.filePath(u"stage"_s);
        QDir(stage).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(stage));
        const QString script = uR"(out=$1; stage=$2; size=$3; shift 3
cp -a "$out"/. "$stage"/ && mount -t tmpfs -o size="$size"k tmpfs "$out" && cp -a "$stage"/. "$out"/ || exit 97
"$@"; status=$?
rm -rf "$stage" && mkdir "$stage" && cp -a "$out"/. "$stage"/ || exit 98
exit $status)"_s;
        m_launcher = {
            u"unshare"_s, u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, out, stage, QString::number(kilobytes)};
    }

    // After a run on the small disk: its content becomes the real folder's.
    void takeStage()
    {
        const QString out = m_data.filePath(u"out"_s);
        const QString stage = m_data.filePath(u"stage"_s);
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().rename(stage, out));
        m_launcher.clear();
    }
};

TEST_P(FullDisk, LosesNoProductAndALaterRunWithSpaceWritesTheRest)
{
    if (const QString error = probeError(); !error.isEmpty())
        GTEST_SKIP() << error.toStdString();
    const bool pictures = GetParam();
    writeSettings({{u"UPDATEINFO/DownLoadImageMode"_s, pictures ? u"0"_s : u"2"_s}});
    const QStringList shop = soakShopLinks(3, 6);
    const CommandResult listed = list(soakShop(3, 6));
    ASSERT_TRUE(listed.finished && listed.exitCode == ExitCompleted) << listed.dump().toStdString();

    // Room for the header and a few rows, or with pictures for a few pictures.
    useSmallDisk(64);
    const CommandResult full = products();
    ASSERT_TRUE(full.finished) << full.dump().toStdString();
    ASSERT_NE(full.exitCode, 97) << "the small disk was not made: " << full.dump().toStdString();
    EXPECT_EQ(full.exitCode, ExitCompleted) << full.dump().toStdString();
    takeStage();

    const std::optional<RunSummary> summary = productSummary(full);
    ASSERT_TRUE(summary) << full.dump().toStdString();
    EXPECT_EQ(summary->succeeded + summary->failed, summary->claimed);
    EXPECT_GT(summary->failed, 0) << full.dump().toStdString();
    EXPECT_EQ(savedLinks().size(), summary->succeeded);
    if (!pictures) {
        EXPECT_TRUE(full.mentions(WriteFailed) || full.mentions(ShortWrite)) << full.dump().toStdString();
    }
    expectEachProductWrittenOnceOrPending(shop);
    expectFilesInTheirFolders();

    // With space again the same save file takes the rest.
    const CommandResult again = products({u"--append"_s});
    ASSERT_TRUE(again.finished && again.exitCode == ExitCompleted) << again.dump().toStdString();
    EXPECT_TRUE(babyLinks().isEmpty()) << again.dump().toStdString();
    expectWrittenExactly(shop);
    expectFilesInTheirFolders();
}

// The only row of the run is refused after its worker handed it on: no later product meets the failure, so the
// summary is all that can tell why the product failed.
TEST_F(FullDisk, ARowRefusedAfterTheLastProductIsExplainedInTheSummary)
{
    if (const QString error = probeError(); !error.isEmpty())
        GTEST_SKIP() << error.toStdString();
    writeSettings({{u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s}});
    const QStringList shop = soakShopLinks(1, 1);
    const CommandResult listed = list(soakShop(1, 1));
    ASSERT_TRUE(listed.finished && listed.exitCode == ExitCompleted) << listed.dump().toStdString();

    useSmallDisk(4); // one page: the header and no row
    const CommandResult full = products();
    ASSERT_TRUE(full.finished) << full.dump().toStdString();
    ASSERT_NE(full.exitCode, 97) << "the small disk was not made: " << full.dump().toStdString();
    takeStage();

    EXPECT_EQ(full.failedProducts(), shop) << full.dump().toStdString();
    EXPECT_TRUE(full.mentions(WriteFailed) || full.mentions(ShortWrite)) << full.dump().toStdString();
    EXPECT_EQ(babyLinks(), shop);
    EXPECT_TRUE(savedLinks().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, FullDisk, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &param) {
    return param.param ? "SaveFileAndPictures" : "SaveFileOnly";
});

// --- Hostile pages through the whole program ---------------------------------------------------------------------

class HostilePages : public ReliabilityTest
{
};

TEST_F(HostilePages, AreWrittenWithTheirPicturesInsideTheirFolders)
{
    const QStringList names = {u"huge"_s, u"backtrack"_s, u"longtitle"_s, u"dots"_s, u"slash"_s, u"control"_s};
    QStringList links;
    for (const QString &name : names)
        links.append(productLink(u"rel-"_s + name));
    listProducts(links);
    ASSERT_EQ(babyLinks().size(), links.size());

    const CommandResult run = products();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    expectWrittenExactly(links, run.dump());
    // The pictures named after the hostile titles and addresses were all saved.
    EXPECT_FALSE(run.mentions(u"读取失败的产品描述图片地址："_s)) << run.dump().toStdString();
    expectFilesInTheirFolders();
    // The long title's folder exists, cut to a name the file system takes.
    const QStringList folders = QDir(descPictureFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(std::any_of(folders.begin(), folders.end(), [](const QString &folder) {
        return folder.startsWith(u"长标题长标题"_s);
    })) << folders.join(u' ').toStdString();
}

// --- Garbage settings --------------------------------------------------------------------------------------------

struct GarbageCase
{
    const char *name;
    QString file;                    // below settings/
    bool replace;                    // the whole file is garbage; otherwise garbage follows its good lines
    QMap<QString, QString> settings; // the switches that make the program read the file
};

void PrintTo(const GarbageCase &c, std::ostream *os)
{
    *os << c.name;
}

class GarbageSettings : public ReliabilityTest, public ::testing::WithParamInterface<GarbageCase>
{
};

QByteArray garbage(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(4711);
    for (char &c : bytes)
        c = static_cast<char>(random.bounded(256));
    // Line breaks, section brackets, equals signs and zero bytes in the middle of it all.
    for (int i = 0; i < size; i += 97)
        bytes[i] = "\r\n[]=\0"[(i / 97) % 6];
    return bytes;
}

TEST_P(GarbageSettings, RunWithWhatCanBeReadOrStopWithAClearMessage)
{
    const GarbageCase &c = GetParam();
    writeSettings(c.settings);
    // Whole garbage in settings.ini loses the proxy option, and with it the way to the local site: that run
    // gets an empty list, so that it is refused before it would read a page.
    if (!c.replace) {
        const CommandResult listed = list(soakShopLinks(1, 1).first());
        ASSERT_TRUE(listed.finished && listed.exitCode == ExitCompleted) << listed.dump().toStdString();
    }

    QFile file(m_data.filePath(u"settings/"_s + c.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | (c.replace ? QIODevice::Truncate : QIODevice::Append)));
    ASSERT_TRUE(file.write(garbage(256 * 1024)) > 0);
    file.close();

    const CommandResult run = products();
    if (c.replace) {
        ASSERT_TRUE(run.finished) << "the program crashed: " << run.dump().toStdString();
        EXPECT_EQ(run.exitCode, 2) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(u"请先下载(或添加)产品列表再执行下载！"_s)) << run.dump().toStdString();
        return;
    }
    ASSERT_TRUE(run.finished) << "the program crashed: " << run.dump().toStdString();
    if (run.exitCode != ExitCompleted) {
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << "stopped without a message: " << run.dump().toStdString();
    } else {
        const std::optional<RunSummary> summary = productSummary(run);
        ASSERT_TRUE(summary) << run.dump().toStdString();
        EXPECT_EQ(summary->succeeded + summary->failed, summary->claimed);
        expectEachProductWrittenOnceOrPending(soakShopLinks(1, 1));
    }
    expectFilesInTheirFolders();
}

INSTANTIATE_TEST_SUITE_P(
    Files, GarbageSettings,
    ::testing::Values(
        GarbageCase{"WholeSettingsIni", u"settings.ini"_s, true, {}},
        GarbageCase{"SettingsIniTail", u"settings.ini"_s, false, {}},
        GarbageCase{
            "TitleList", u"BabyTITLEChar1List.txt"_s, false, {{u"RENAMEBABYTITLE/BabyTITLECharReplace"_s, u"1"_s}}},
        GarbageCase{"PatternList", u"ZZ1ReplaceList.txt"_s, false, {{u"DESCEDIT/DescEditMode"_s, u"6"_s}}},
        GarbageCase{"PriceFilterList", u"PriceFilterList.txt"_s, false, {}},
        GarbageCase{"ImageFilterList", u"ImageFilterList.txt"_s, false, {}},
        GarbageCase{"AddressList", u"AddressList.txt"_s, false, {}}),
    [](const ::testing::TestParamInfo<GarbageCase> &param) { return param.param.name; });

} // namespace
} // namespace rs::test
