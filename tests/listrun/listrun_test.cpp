// The list run on its own, with a recording host in place of the window: the run's totals and worker slots, pause
// and stop. The pages come from the local site through the fetcher's proxy option.

#include "foundation/database/datamodule.h"
#include "listing/exportrecord.h"
#include "listing/listrun.h"
#include "listing/productstore.h"
#include "run/runhost.h"
#include "support/sitefixture.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Stands in for the window as the RunHost the run reports to. It keeps the lines of log 0, the
// addresses and the errors, and counts the list changes. Every member is read and written under
// m_mutex, so the run may call it from other threads while the test reads it.
class RecordingHost final : public RunHost
{
public:
    void appendLog(int logNo, const QString &line) override
    {
        QMutexLocker lock(&m_mutex);
        // Lines for any other log number are dropped, so lines() holds only log 0.
        if (logNo == 0)
            m_lines.append(line);
    }
    void listChanged(qint64) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_listChanges;
    }
    void addressChanged(const QString &address) override
    {
        QMutexLocker lock(&m_mutex);
        m_addresses.append(address);
    }
    void showError(const QString &text) override
    {
        QMutexLocker lock(&m_mutex);
        m_errors.append(text);
    }

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QStringList errors() const
    {
        QMutexLocker lock(&m_mutex);
        return m_errors;
    }
    int listChanges() const
    {
        QMutexLocker lock(&m_mutex);
        return m_listChanges;
    }

private:
    // Mutable, so the const getters can lock it. They return copies taken under the lock.
    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_addresses;
    QStringList m_errors;
    int m_listChanges = 0;
};

class ListRunTest : public ::testing::Test
{
protected:
    // One QCoreApplication serves the whole suite and is created only if none exists. argc and
    // argv are static because QCoreApplication keeps referring to them for as long as it lives.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_listrun";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            s_app = new QCoreApplication(argc, argv);
    }

    // An ASSERT inside resetSite only leaves that helper, so HasFatalFailure is checked here to
    // stop the test before the database is set up.
    void SetUp() override
    {
        test::resetSite();
        if (HasFatalFailure())
            return;
        const DatabaseStartup started = m_data.startUp(m_dir.filePath(u"DB.MDB"_s));
        ASSERT_TRUE(started.ok()) << started.error.toStdString();
        m_config.databasePath = m_dir.filePath(u"DB.MDB"_s);
        m_config.saveFile = m_dir.filePath(u"list.csv"_s);
        // The fetcher goes through the local site's proxy host and port, so the page addresses
        // used below are answered by the local site.
        m_config.fetcher.useProxy = 2;
        m_config.fetcher.proxyHost = site().proxyHost();
        m_config.fetcher.proxyPort = QString::number(site().proxyPort());
        m_config.fetcher.timeoutSlots[0] = 20;
        m_config.listError = 3;
        // Three workers, so a run reports three slots unless a test lowers this before start.
        m_config.listThreadNum = 3;
    }

    // `paused`: the run is paused before it starts, so that not even its first page can be stored before the pause.
    void start(const QString &address, AddressKind kind = AddressKind::OfferList, bool paused = false)
    {
        // A new run replaces any earlier one. The finished and halted signals are connected before
        // start, so even a fast finish is counted.
        m_run = std::make_unique<ListRun>(m_config, m_host);
        QObject::connect(m_run.get(), &ListRun::finished, [this] { ++m_finished; });
        QObject::connect(m_run.get(), &ListRun::halted, [this] { ++m_halted; });
        if (paused)
            m_run->pause();
        m_run->start(address, kind);
    }

    // Runs the event loop until the condition holds; false after the (generous) time-out.
    static bool waitFor(const std::function<bool()> &condition, int ms = 30000)
    {
        // Each round lets events run for up to 20 ms, so queued signals reach the counting lambdas
        // on this thread between checks of the condition.
        const QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Counts every row of the list, whatever its save file.
    qint64 stored() { return ProductStore(m_data.db()).countAll(); }

    // The shop name fills both the host and the file name of the page address, and number picks
    // the page.
    static QString page(const QString &shop, int number)
    {
        return u"http://%1.1688.com/athena/offerlist/%1-sale-%2.html"_s.arg(shop).arg(number);
    }

    static inline QCoreApplication *s_app = nullptr;
    static test::LocalSite &site() { return test::site(); }

    test::TempDir m_dir;
    DataModule m_data;
    ListRunConfig m_config;
    RecordingHost m_host;
    std::unique_ptr<ListRun> m_run;
    int m_finished = 0;
    int m_halted = 0;
};

TEST_F(ListRunTest, FinishedRunHasItsTotalsAndEverySlotDone)
{
    // The totals below are what the local site serves for this shop: 24 products over six list
    // changes.
    start(page(u"main6x4"_s, 1));
    ASSERT_TRUE(waitFor([this] { return m_finished > 0; })) << m_host.lines().join(u'\n').toStdString();
    EXPECT_EQ(m_finished, 1);
    EXPECT_EQ(m_run->listedTotal(), 24);
    EXPECT_EQ(stored(), 24);
    EXPECT_TRUE(m_run->failedPages().isEmpty());
    EXPECT_EQ(m_run->failedCount(), 0);
    const RunCounters slots = m_run->counters();
    ASSERT_EQ(slots.size(), 3);
    for (qsizetype i = 0; i < slots.size(); ++i) {
        // Slots come back in order with worker numbers counted from 1, so slot i belongs to worker
        // i + 1.
        EXPECT_EQ(slots.at(i).workerNo, i + 1);
        EXPECT_TRUE(slots.at(i).done);
        EXPECT_EQ(slots.at(i).failed, 0);
    }
    EXPECT_EQ(m_host.listChanges(), 6);
    EXPECT_TRUE(m_host.errors().isEmpty());
}

TEST_F(ListRunTest, ShopRedirectReadsThePageNumbersAgainOnTheOffersPage)
{
    m_config.listThreadNum = 1;
    // With one worker every progress line comes from thread 1, so the order of the lines is fixed.
    start(u"http://main2x3.1688.com/"_s, AddressKind::Shop);
    ASSERT_TRUE(waitFor([this] { return m_finished > 0; })) << m_host.lines().join(u'\n').toStdString();
    QStringList first;
    for (const QString &line : m_host.lines()) {
        // The reading line for page 2/2 is left out. mid(8) cuts the leading time, which is eight
        // characters long when the hour has two digits.
        if (line.contains(u"线程 1 "_s) && !line.contains(u"第 2/2 页"_s))
            first.append(line.mid(8)); // without the time
    }
    ASSERT_GE(first.size(), 5) << m_host.lines().join(u'\n').toStdString();
    EXPECT_EQ(first.mid(0, 5),
              (QStringList{u" : 线程 1 正在读取产品列表的页码和分页链接..."_s,
                           u" : 线程 1 需要将地址跳转，正在从“店铺地址”跳转到“供应产品”页面..."_s,
                           u" : 线程 1 跳转成功，当前“店铺地址”为： http://main2x3.1688.com/page/offerlist.htm"_s,
                           u" : 线程 1 正在读取产品列表的页码和分页链接..."_s,
                           u" : ..线程 1 读取成功，产品页码从第 1 页到第 2 页下载，总页码数是 2 页！"_s}))
        << m_host.lines().join(u'\n').toStdString();
    // Six products are stored from the two pages read on the offers page reached after the
    // redirect.
    EXPECT_EQ(stored(), 6);
}

TEST_F(ListRunTest, GivenUpPagesAreCountedInTheSlotsOfTheirWorkers)
{
    // The fault pattern matches pages 3 and 5 of this shop, so those two are given up while the
    // other four are listed.
    test::SiteFault fault;
    fault.match = u"main6x1-sale-[35]\\.html"_s;
    site().addFault(fault);
    m_config.listError = 1;
    start(page(u"main6x1"_s, 1));
    ASSERT_TRUE(waitFor([this] { return m_finished > 0; }));
    EXPECT_EQ(m_run->listedTotal(), 4);
    QStringList failed = m_run->failedPages();
    failed.sort();
    EXPECT_EQ(failed, (QStringList{page(u"main6x1"_s, 3), page(u"main6x1"_s, 5)}));
    // failedCount, the list of failed pages and the sum of the slots' failures all agree on two.
    EXPECT_EQ(m_run->failedCount(), 2);
    int slotFailures = 0;
    for (const WorkerSlot &slot : m_run->counters())
        slotFailures += slot.failed;
    EXPECT_EQ(slotFailures, 2);
    EXPECT_EQ(site().count(page(u"main6x1"_s, 3).mid(7)), 2);
}

TEST_F(ListRunTest, PausedRunStoresNothingUntilResumed)
{
    start(page(u"main4x2"_s, 1), AddressKind::OfferList, true);
    // The run was paused before start, so isPaused is already true and no page has been stored.
    EXPECT_TRUE(m_run->isPaused());
    // An unpaused run of four local pages ends well within this time.
    EXPECT_FALSE(waitFor([this] { return m_finished > 0 || stored() > 0; }, 1500));
    EXPECT_EQ(stored(), 0);
    m_run->resume();
    ASSERT_TRUE(waitFor([this] { return m_finished > 0; }));
    EXPECT_EQ(stored(), 8);
}

TEST_F(ListRunTest, StoppedRunStoresNothingMoreAndDoesNotFinish)
{
    // Each page is delayed by 200 ms, so the stop falls while most of the thirty pages are still
    // unread.
    site().setLatency(200);
    m_config.listThreadNum = 2;
    start(page(u"main30x1"_s, 1));
    ASSERT_TRUE(waitFor([this] { return stored() >= 2; }));
    m_run->stop();
    // A snapshot at the moment of the stop, which nothing stored later may raise.
    const qint64 atStop = stored();
    // The workers end by themselves (a transfer in flight is aborted), and the run says so once.
    ASSERT_TRUE(waitFor([this] { return m_halted > 0; }));
    EXPECT_EQ(stored(), atStop);
    EXPECT_LT(atStop, 30);
    // Destroying the run and then handling pending events lets any late finished signal arrive
    // before the counters are checked.
    m_run.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_finished, 0);
    EXPECT_EQ(m_halted, 1);
}

// Products exported before, under any link form, are not stored when the run asks for new products only; the
// others are, and with the option off every product is.
TEST_F(ListRunTest, OnlyNewSkipsTheProductsExportedBefore)
{
    const QString exported[] = {
        u"http://detail.1688.com/offer/7001002.html"_s,              // page 1, the same link
        u"http://detail.1688.com/buyer/offerdetail/7002001.html"_s,  // page 2, another link form
        u"http://detailp4p.1688.com/offer/7004004.html?spm=1.2.3"_s, // page 4, with a query
    };
    {
        // The record lives only in this block, but its entries are in the database, so the runs
        // below see them.
        ExportRecord record(m_data.db());
        for (const QString &link : exported) {
            // Each old product is listed, then recorded and removed at once, so the list ends
            // empty while the record holds three offers.
            const qint64 id = ProductStore(m_data.db()).InsertProduct(u"旧"_s, link, m_config.saveFile).valueOr(0);
            ASSERT_TRUE(record.recordAndRemove(id, u"old.csv"_s, QDateTime::currentDateTime()).ok());
        }
    }
    struct Case
    {
        bool onlyNew;
        qint64 stored;
        int skipped;
    };
    // With onlyNew on, 3 of the 24 listed products are skipped and 21 are stored. With it off, all
    // 24 are stored and none is skipped. listedTotal is 24 in both cases, so skipped products
    // still count as listed.
    for (const Case &c : {Case{true, 21, 3}, Case{false, 24, 0}}) {
        SCOPED_TRACE(c.onlyNew);
        // The list is emptied and m_finished is reset, so each case waits for its own run to
        // finish.
        ASSERT_TRUE(ProductStore(m_data.db()).ClearAll().ok());
        m_finished = 0;
        m_config.onlyNew = c.onlyNew;
        start(page(u"main6x4"_s, 1));
        ASSERT_TRUE(waitFor([this] { return m_finished > 0; })) << m_host.lines().join(u'\n').toStdString();
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(m_run->skippedTotal(), c.skipped);
        EXPECT_EQ(m_run->listedTotal(), 24);
        Statement links = m_data.db().prepare(u"SELECT 宝贝链接 FROM baby"_s);
        while (links.next()) {
            // The links are compared by OfferKey, so a skipped offer is caught under any link form
            // the page used.
            const QString key = OfferKey(links.text(0));
            if (c.onlyNew) {
                EXPECT_TRUE(key != u"7001002"_s && key != u"7002001"_s && key != u"7004004"_s) << key.toStdString();
            }
        }
        // The run is destroyed before the next case starts another one.
        m_run.reset();
    }
}

} // namespace
} // namespace rs
