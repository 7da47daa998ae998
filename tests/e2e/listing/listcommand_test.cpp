// The list command run end to end: the real program, its own proxy option pointing at the local site, a fresh data
// folder per test; checked through its output, its exit status and the rows it leaves in DB.MDB.

#include "listcommand.h"

#include <QMap>

#include <csignal>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Exit statuses the tests expect: 0 when the run ends normally, even with failed pages; 1 when the
// database file is broken; 2 for a refused address; 130 after SIGINT, which is 128 plus the
// signal's number 2.
constexpr int ExitCompleted = 0;
constexpr int ExitBroken = 1;
constexpr int ExitRefused = 2;
constexpr int ExitInterrupted = 130;

// Printed on standard error whenever an address is refused, whether it is empty or its page lacks
// the shop marker.
const QString AskAddressFormat = u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s;

// link -> title of every offer of pages first..last of a generated shop.
QMap<QString, QString> shopOffers(const QString &shop, int first, int last, int per)
{
    // Keyed by link, so the expected map does not depend on the order in which rows were stored;
    // first 1, last 3 and per 4 give 12 entries.
    QMap<QString, QString> offers;
    for (int page = first; page <= last; ++page) {
        for (int index = 1; index <= per; ++index)
            offers.insert(offerLink(page, index), offerTitle(shop, page, index));
    }
    return offers;
}

QMap<QString, QString> searchOffers(const QString &keywords, int pages, int per)
{
    QMap<QString, QString> offers;
    for (int page = 1; page <= pages; ++page) {
        for (int index = 1; index <= per; ++index) {
            // Odd offers come through the click counter: the product address is cut out of its link.
            const QString path = index % 2 ? u"buyer/offerdetail"_s : u"offer"_s;
            offers.insert(u"http://detail.1688.com/%1/%2.html"_s.arg(path).arg(8000000 + page * 1000 + index),
                          u"%1 搜索 第%2页 产品%3"_s.arg(keywords).arg(page).arg(index));
        }
    }
    return offers;
}

QMap<QString, QString> storedOffers(const QList<BabyRow> &rows)
{
    // A link stored twice collapses into one entry here, which is why tests that care about
    // duplicates also check the row count.
    QMap<QString, QString> offers;
    for (const BabyRow &row : rows)
        offers.insert(row.link, row.title);
    return offers;
}

QString productTotal(qsizetype count)
{
    // Builds the whole total line so that hasLine can match it exactly; productTotal(12) gives
    // 产品总数：12.
    return u"产品总数："_s + QString::number(count);
}

// --- Every kind of address -------------------------------------------------------------------------------------

struct AddressCase
{
    const char *name;
    QString address;
    QString kindName;
    QMap<QString, QString> offers;
    // The offers page the shop home should be redirected to; when it is empty, the run must not
    // mention a redirect at all.
    QString redirectedTo; // empty: no shop redirect
};

class AddressKinds : public ListCommandTest, public ::testing::WithParamInterface<AddressCase>
{
};

TEST_P(AddressKinds, StoresEveryOfferOfEveryPageOnce)
{
    const AddressCase &c = GetParam();
    const CommandResult run = runList(c.address);
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u" : 正在读取“"_s + c.kindName + u"”页面，提取产品列表，请稍候..."_s))
        << run.dump().toStdString();

    // Each stored row must carry the save file's name without its folder or extension, here list,
    // and an isDl of 0.
    const QList<BabyRow> stored = babyRows();
    EXPECT_EQ(stored.size(), c.offers.size());
    EXPECT_EQ(storedOffers(stored), c.offers);
    for (const BabyRow &row : stored) {
        EXPECT_EQ(row.fileName, u"list"_s);
        EXPECT_EQ(row.isDl, 0);
    }
    // The summary counts the offers that were extracted, and productTotal counts the rows left in
    // DB.MDB; with no duplicates the two agree.
    EXPECT_TRUE(run.mentions(u" : 程序执行完毕，共提取了 %1 个产品！"_s.arg(c.offers.size())));
    EXPECT_TRUE(run.hasLine(productTotal(c.offers.size()))) << run.dump().toStdString();
    EXPECT_TRUE(run.failedPages().isEmpty()) << run.dump().toStdString();

    if (c.redirectedTo.isEmpty()) {
        EXPECT_FALSE(run.mentions(u"需要将地址跳转"_s));
    } else {
        // Exactly one redirect by thread 1 is expected, and its success line names the offers page
        // that was reached.
        EXPECT_EQ(run.linesWith(u" : 线程 1 需要将地址跳转，正在从“店铺地址”跳转到“供应产品”页面..."_s).size(), 1);
        EXPECT_EQ(run.linesWith(u" : 线程 1 跳转成功，当前“店铺地址”为： "_s + c.redirectedTo).size(), 1)
            << run.dump().toStdString();
    }
}

// The generator below turns each case's name into the test name, so names must stay distinct and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ListCommand, AddressKinds,
    ::testing::Values(
        AddressCase{
            "OfferListMainLayout", pageAddress(u"main3x4"_s, 1), u"店铺地址"_s, shopOffers(u"main3x4"_s, 1, 3, 4), {}},
        AddressCase{"OfferListTextBdLayout",
                    pageAddress(u"textbd2x3"_s, 1),
                    u"店铺地址"_s,
                    shopOffers(u"textbd2x3"_s, 1, 2, 3),
                    {}},
        // The danai pager's links carry "?" right after ".html" and a keyword with a blank.
        AddressCase{"OfferListTextBoxLayoutWithDanaiPager",
                    pageAddress(u"textbox3x2"_s, 1),
                    u"店铺地址"_s,
                    shopOffers(u"textbox3x2"_s, 1, 3, 2),
                    {}},
        AddressCase{"ShopHomeRedirectsToItsOffers", u"http://main2x3.1688.com/"_s, u"店铺地址"_s,
                    shopOffers(u"main2x3"_s, 1, 2, 3), u"http://main2x3.1688.com/page/offerlist.htm"_s},
        AddressCase{"ShopHomeWithoutScheme", u"  main2x2.1688.com/ "_s, u"店铺地址"_s,
                    shopOffers(u"main2x2"_s, 1, 2, 2), u"http://main2x2.1688.com/page/offerlist.htm"_s},
        AddressCase{"SearchResult",
                    u"http://s.1688.com/selloffer/offer_search.htm?keywords=dress&pages=3&per=4"_s,
                    u"阿里巴巴搜索结果"_s,
                    searchOffers(u"dress"_s, 3, 4),
                    {}}),
    [](const ::testing::TestParamInfo<AddressCase> &param) { return std::string(param.param.name); });

// --- Refused and broken starts ----------------------------------------------------------------------------------

using ListCommand = ListCommandTest;

TEST_F(ListCommand, ShopPageWithoutTheShopMarkerStopsTheRun)
{
    // The page has no shop marker, so the run stops with status 2 before any redirect, stores
    // nothing and still prints a total of 0.
    const CommandResult run = runList(u"http://nomarker.1688.com/"_s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u" : 线程 1 温馨提示：请输入正确的阿里巴巴地址再重新下载！"_s))
        << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u"  正在终止程序..."_s));
    EXPECT_TRUE(run.err.contains(AskAddressFormat)) << run.err.toStdString();
    EXPECT_FALSE(run.mentions(u"需要将地址跳转"_s));
    EXPECT_TRUE(babyRows().isEmpty());
    EXPECT_TRUE(run.hasLine(productTotal(0)));
}

TEST_F(ListCommand, ShopWithoutOffersLinkIsListedAsFailed)
{
    // With ListError at 1, the shop home is requested twice and the redirect fails twice. The run
    // still ends with status 0 and lists the home as its only failed page.
    writeSettings({{u"UPDATEINFO/ListError"_s, u"1"_s}});
    const CommandResult run = runList(u"http://nosupply.1688.com/"_s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u"将“店铺地址”跳转到“供应产品”页面失败"_s).size(), 2) << run.dump().toStdString();
    EXPECT_EQ(run.failedPages(), QStringList{u"http://nosupply.1688.com/"_s});
    EXPECT_EQ(site().count(u"nosupply.1688.com/"_s), 2);
    EXPECT_TRUE(babyRows().isEmpty());
}

TEST_F(ListCommand, EmptyAddressIsRefused)
{
    // A null string and a blank one are both refused, and the site must receive no request at all.
    for (const QString &address : {QString(), u"   "_s}) {
        const CommandResult run = runList(address);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, ExitRefused) << run.dump().toStdString();
        EXPECT_TRUE(run.err.contains(AskAddressFormat)) << run.err.toStdString();
        EXPECT_FALSE(run.mentions(u"正在读取"_s));
    }
    EXPECT_TRUE(site().counts().isEmpty());
}

TEST_F(ListCommand, BrokenDatabaseEndsWithStatusOne)
{
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Before the run, 8192 bytes from a fixed formula overwrite the database file. The program
    // must then end with status 1, print an error and make no request.
    QByteArray garbage;
    for (int i = 0; i < 8192; ++i)
        garbage.append(static_cast<char>((i * 7919 + 13) % 251));
    file.write(garbage);
    file.close();

    const CommandResult run = runList(pageAddress(u"main1x4"_s, 1));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ExitBroken) << run.dump().toStdString();
    EXPECT_FALSE(run.err.trimmed().isEmpty());
    EXPECT_TRUE(site().counts().isEmpty());
}

TEST_F(ListCommand, SingleProductAddressStoresOneUndecidedRowWithoutARun)
{
    // A product address is stored as it is, with the title 待定, and no page is read. So neither the
    // reading line nor the summary appears, and the site counts stay empty.
    const QString product = u"http://detail.1688.com/offer/6543210.html"_s;
    const CommandResult run = runList(product);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"正在读取"_s)) << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"程序执行完毕"_s));
    EXPECT_TRUE(run.hasLine(productTotal(1)));

    const QList<BabyRow> stored = babyRows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).title, u"待定"_s);
    EXPECT_EQ(stored.at(0).link, product);
    EXPECT_TRUE(site().counts().isEmpty());
}

TEST_F(ListCommand, LeftoverRowsJoinTheNewSaveFileAndTheKeywordFiltersTheTotal)
{
    // A first run under another save file leaves its rows; the second run relabels them to its own file. (A later
    // --save wins over the one runList gives.)
    const CommandResult first = runList(pageAddress(u"main1x4"_s, 1), {u"--save"_s, m_data.filePath(u"out/old.csv"_s)});
    ASSERT_EQ(first.exitCode, ExitCompleted) << first.dump().toStdString();
    for (const BabyRow &row : babyRows())
        EXPECT_EQ(row.fileName, u"old"_s);
    const CommandResult second = runList(pageAddress(u"textbd1x3"_s, 1), {u"--keyword"_s, u"textbd1x3"_s});
    ASSERT_EQ(second.exitCode, ExitCompleted) << second.dump().toStdString();
    EXPECT_TRUE(second.hasLine(productTotal(3))) << second.dump().toStdString();
    const QList<BabyRow> stored = babyRows();
    EXPECT_EQ(stored.size(), 7);
    for (const BabyRow &row : stored)
        EXPECT_EQ(row.fileName, u"list"_s);
}

// --- Single-page mode and page ranges ---------------------------------------------------------------------------

TEST_F(ListCommand, SinglePageModeOnAShopPageTakesItsTitledProductAnchors)
{
    // DownLoadMode 1 reads only the entered page. The shop home's three titled anchors are stored,
    // no redirect happens, thread 1 is the only page worker, and the site receives one address.
    writeSettings({{u"BEFOREINFO/DownLoadMode"_s, u"1"_s}});
    const CommandResult run = runList(u"http://main3x4.1688.com/"_s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    const QMap<QString, QString> expected{
        {u"http://detail.1688.com/offer/6000001.html"_s, u"main3x4 推荐1"_s},
        {u"http://detail.1688.com/offer/6000002.html"_s, u"main3x4 推荐2"_s},
        {u"http://detail.1688.com/offer/6000003.html"_s, u"main3x4 推荐3"_s},
    };
    EXPECT_EQ(storedOffers(babyRows()), expected);
    EXPECT_EQ(babyRows().size(), 3);
    EXPECT_FALSE(run.mentions(u"需要将地址跳转"_s));
    EXPECT_EQ(run.pageWorkers(), QSet<int>{1});
    EXPECT_EQ(site().counts().size(), 1) << "only the entered page is read";
}

TEST_F(ListCommand, SinglePageModeOnAnOfferListReadsOnlyTheEnteredPage)
{
    writeSettings({{u"BEFOREINFO/DownLoadMode"_s, u"1"_s}});
    // Only page 2 of main5x3 is read: 3 offers, a range from 2 to 2 and a single request.
    const CommandResult run = runList(pageAddress(u"main5x3"_s, 2));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main5x3"_s, 2, 2, 3));
    EXPECT_TRUE(run.mentions(u"读取成功，产品页码从第 2 页到第 2 页下载，总页码数是 1 页！"_s));
    EXPECT_TRUE(run.mentions(u" : 线程 1 正在读取产品列表的第 2/2 页..."_s)) << run.dump().toStdString();
    EXPECT_EQ(site().counts().size(), 1);
}

TEST_F(ListCommand, EnteredMiddlePageIsStoredAndTheRestReadByFiveWorkers)
{
    // The 100 ms latency keeps requests in flight long enough for the five workers set by
    // DBListThreadNum to overlap.
    site().setLatency(100);
    const CommandResult run = runList(pageAddress(u"main12x2"_s, 3));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    // Entering page 3 of 12 gives pages 3 to 12, that is 10 pages of 2 offers, or 20 rows.
    EXPECT_TRUE(run.mentions(u"读取成功，产品页码从第 3 页到第 12 页下载，总页码数是 10 页！"_s));
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main12x2"_s, 3, 12, 2));
    EXPECT_EQ(babyRows().size(), 20);
    const QMap<QString, int> counts = site().counts();
    for (int page = 1; page <= 12; ++page)
        EXPECT_EQ(counts.value(pageAddress(u"main12x2"_s, page).mid(7)), page < 3 ? 0 : 1) << "page " << page;
    // Which worker takes which page depends on thread timing; no sixth worker is ever started.
    EXPECT_FALSE(run.pageWorkers().isEmpty());
    EXPECT_TRUE((QSet<int>{1, 2, 3, 4, 5}).contains(run.pageWorkers())) << run.dump().toStdString();
    // Pages 4 to 12 each get exactly one reading line; page 3 is left out because it is the
    // entered page.
    for (int page = 4; page <= 12; ++page)
        EXPECT_EQ(run.linesWith(u" 正在读取产品列表的第 %1/12 页..."_s.arg(page)).size(), 1) << "page " << page;
}

TEST_F(ListCommand, EnteredPageBeforeTheIntervalIsNotStored)
{
    // StartPage 5 and EndPage 6 override the defaults, so pages 5 and 6 give 4 rows. The entered
    // page 1 is still requested once, but its offers are not stored.
    writeSettings({{u"UPDATEINFO/StartPage"_s, u"5"_s}, {u"UPDATEINFO/EndPage"_s, u"6"_s}});
    const CommandResult run = runList(pageAddress(u"main12x2"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u"读取成功，产品页码从第 5 页到第 6 页下载，总页码数是 2 页！"_s));
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main12x2"_s, 5, 6, 2));
    const QMap<QString, int> counts = site().counts();
    for (int page = 1; page <= 12; ++page) {
        const int expected = page == 1 || page == 5 || page == 6 ? 1 : 0;
        EXPECT_EQ(counts.value(pageAddress(u"main12x2"_s, page).mid(7)), expected) << "page " << page;
    }
    // Two pages remain, so at most two page workers start; which of them takes a page depends on thread timing.
    EXPECT_FALSE(run.pageWorkers().isEmpty());
    EXPECT_TRUE((QSet<int>{1, 2}).contains(run.pageWorkers())) << run.dump().toStdString();
}

TEST_F(ListCommand, StartPageBeyondTheListIsARangeErrorWithoutRetry)
{
    // StartPage 8 lies past the list's 6 pages, so the range runs from 8 to 6 and holds 0 pages.
    // The run reports this once, retries nothing, lists the entered page as failed and makes only
    // that one request.
    writeSettings({{u"UPDATEINFO/StartPage"_s, u"8"_s}});
    const QString entered = pageAddress(u"main6x2"_s, 1);
    const CommandResult run = runList(entered);
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u" : 线程 1 开始页码大于结束页码，请检查输入的“淘宝地址”页码和选项的页区间设置！"_s).size(),
              1)
        << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u"读取成功，产品页码从第 8 页到第 6 页下载，总页码数是 0 页！"_s));
    EXPECT_FALSE(run.mentions(u"正在读取产品列表的第"_s));
    EXPECT_FALSE(run.mentions(u"重试次数"_s));
    EXPECT_EQ(run.failedPages(), QStringList{entered});
    EXPECT_TRUE(babyRows().isEmpty());
    EXPECT_EQ(site().counts().size(), 1);
}

TEST_F(ListCommand, OnlyPageOfAListNeedsNoPageWorkers)
{
    // With a single page, the only reading line is thread 1's 1/1, and the page is requested
    // exactly once.
    const CommandResult run = runList(pageAddress(u"main1x4"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main1x4"_s, 1, 1, 4));
    EXPECT_EQ(run.linesWith(u"正在读取产品列表的第"_s),
              QStringList{run.linesWith(u" : 线程 1 正在读取产品列表的第 1/1 页..."_s)});
    EXPECT_EQ(site().count(pageAddress(u"main1x4"_s, 1).mid(7)), 1);
}

// --- Retries ----------------------------------------------------------------------------------------------------

TEST_F(ListCommand, PageFailingTwiceIsRetriedAndNotListedAsFailed)
{
    // Two workers; page 4 answers 500 twice, so the third attempt succeeds. That gives two error
    // lines, retries 1 and 2, three requests, and all 12 offers from 4 pages of 3.
    writeSettings({{u"UPDATEINFO/DBListThreadNum"_s, u"2"_s}});
    const QString page4 = pageAddress(u"main4x3"_s, 4);
    SiteFault fault;
    fault.match = u"main4x3-sale-4\\.html"_s;
    fault.status = 500;
    fault.times = 2;
    site().addFault(fault);

    const CommandResult run = runList(pageAddress(u"main4x3"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    // A stage-42 line names the failed page on the line after its error.
    EXPECT_EQ(run.linesWith(u"本页链接："_s), QStringList({u"本页链接："_s + page4, u"本页链接："_s + page4}))
        << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u" 重新读取产品列表的第 4/4 页(重试次数：1)..."_s).size(), 1);
    EXPECT_EQ(run.linesWith(u" 重新读取产品列表的第 4/4 页(重试次数：2)..."_s).size(), 1);
    EXPECT_FALSE(run.mentions(u"(重试次数：3)"_s));
    EXPECT_TRUE(run.failedPages().isEmpty());
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main4x3"_s, 1, 4, 3));
    EXPECT_EQ(babyRows().size(), 12);
    EXPECT_EQ(site().count(page4.mid(7)), 3);
}

TEST_F(ListCommand, WithoutRetriesAFailingPageGetsOneAttempt)
{
    // ListError 0 allows no retry. The 503 on page 4 is seen once, page 4 is listed as failed, and
    // only pages 1 to 3 are stored, which makes 9 offers.
    writeSettings({{u"UPDATEINFO/ListError"_s, u"0"_s}});
    const QString page4 = pageAddress(u"main4x3"_s, 4);
    SiteFault fault;
    fault.match = u"main4x3-sale-4\\.html"_s;
    fault.status = 503;
    site().addFault(fault);

    const CommandResult run = runList(pageAddress(u"main4x3"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(site().count(page4.mid(7)), 1);
    EXPECT_EQ(run.linesWith(u"本页链接："_s), QStringList{u"本页链接："_s + page4});
    EXPECT_FALSE(run.mentions(u"重试次数"_s));
    EXPECT_EQ(run.failedPages(), QStringList{page4});
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main4x3"_s, 1, 3, 3));
    EXPECT_TRUE(run.hasLine(productTotal(9)));
}

TEST_F(ListCommand, ShopRedirectSurvivesAFailedOffersPage)
{
    // The retry starts again from the offers page, which carries the shop marker and its navigation too.
    SiteFault fault;
    // Only the first request for the offers page fails with 502. The retry reads it again, and the
    // run stores all 6 offers with no failed page.
    fault.match = u"main2x3\\.1688\\.com/page/offerlist\\.htm"_s;
    fault.status = 502;
    fault.times = 1;
    site().addFault(fault);
    const CommandResult run = runList(u"http://main2x3.1688.com/"_s);
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u"本页链接：http://main2x3.1688.com/page/offerlist.htm"_s).size(), 1)
        << run.dump().toStdString();
    EXPECT_TRUE(run.failedPages().isEmpty()) << run.dump().toStdString();
    EXPECT_EQ(storedOffers(babyRows()), shopOffers(u"main2x3"_s, 1, 2, 3));
    EXPECT_EQ(babyRows().size(), 6);
}

TEST_F(ListCommand, FirstPageFailingEveryTimeEndsWithNothingStored)
{
    // Page 1 is reset on every attempt and two retries are allowed. That makes 3 attempts, so
    // three error lines and two retry lines, then 0 products and the entered page listed as
    // failed.
    writeSettings({{u"UPDATEINFO/ListError"_s, u"2"_s}});
    SiteFault fault;
    fault.match = u"main3x3-sale-1\\.html"_s;
    fault.kind = u"reset"_s;
    site().addFault(fault);
    const QString entered = pageAddress(u"main3x3"_s, 1);
    const CommandResult run = runList(entered);
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(run.linesWith(u"本页链接："_s).size(), 3);
    EXPECT_EQ(run.linesWith(u"正在重新读取产品列表的页码和分页链接(重试次数："_s).size(), 2);
    EXPECT_TRUE(run.mentions(u"程序执行完毕，共提取了 0 个产品！"_s));
    EXPECT_EQ(run.failedPages(), QStringList{entered});
    EXPECT_TRUE(babyRows().isEmpty());
}

// --- Duplicates and titles --------------------------------------------------------------------------------------

TEST_F(ListCommand, DuplicatesAreRemovedAfterTheRunKeepingTheFirstStored)
{
    // One page worker stores the pages in order, so a repeated offer's second row has the larger ID.
    writeSettings({{u"UPDATEINFO/AutoDetectMul"_s, u"1"_s}, {u"UPDATEINFO/DBListThreadNum"_s, u"1"_s}});
    // Each page after the first repeats the last offer of the page before it. So 14 rows are
    // collected, the duplicate check deletes the 2 later copies, and the total drops to 12.
    const CommandResult run = runList(pageAddress(u"main3x4d"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u"程序检测到下载的“产品列表”中有重复的产品"_s)) << run.dump().toStdString();
    EXPECT_TRUE(run.hasLine(u"操作成功，已将重复产品删除"_s));
    EXPECT_TRUE(run.mentions(u"程序执行完毕，共提取了 14 个产品！"_s));
    EXPECT_TRUE(run.hasLine(productTotal(12)));

    const QList<BabyRow> stored = babyRows();
    EXPECT_EQ(storedOffers(stored), shopOffers(u"main3x4d"_s, 1, 3, 4));
    // Page 1: IDs 1-4; page 2: 5 (repeat of 4), 6-9; page 3: 10 (repeat of 9), 11-14.
    QList<qint64> ids;
    for (const BabyRow &row : stored)
        ids.append(row.id);
    // IDs 5 and 10 are the copies that were removed, so the first stored row of each offer is the
    // one that stays.
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}));
}

TEST_F(ListCommand, DuplicatesStayWhenDetectionIsOff)
{
    // AutoDetectMul keeps its default of 0. The total counts all 14 rows, while storedOffers shows
    // 12 distinct links because the map merges the repeats.
    const CommandResult run = runList(pageAddress(u"main3x4d"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_FALSE(run.mentions(u"重复"_s));
    EXPECT_TRUE(run.hasLine(productTotal(14)));
    EXPECT_EQ(storedOffers(babyRows()).size(), 12);
}

TEST_F(ListCommand, TitlesAreStoredDecodedCleanedAndQuoted)
{
    const CommandResult run = runList(pageAddress(u"titles"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    QStringList titles;
    for (const BabyRow &row : babyRows())
        titles.append(row.title);
    const QStringList expected{
        u"真丝 & 棉 围巾 “春款”"_s, // entities decoded
        u"j30ACム 小物 j30C9ア"_s,  // voiced katakana kept as placeholders
        u"It''s 女装 Tom''s"_s,     // apostrophes doubled
        u"\"\"爆款\"\" 连衣裙"_s,   // double quotes doubled
        u"反引号测试"_s,            // backquotes removed
        u"カj30B8 包"_s,            // five-digit references decoded
    };
    // The comparison depends on order, so it relies on babyRows returning rows in the order they
    // were stored, as the ID check above shows.
    EXPECT_EQ(titles, expected);
}

// --- Stop and robustness ----------------------------------------------------------------------------------------

TEST_F(ListCommand, InterruptStopsTheRunAndPrintsTheSummary)
{
    // Two workers and a 300 ms latency keep the run going long enough for the signal to arrive
    // partway through the list.
    writeSettings({{u"UPDATEINFO/DBListThreadNum"_s, u"2"_s}});
    site().setLatency(300);
    bool sent = false;
    const CommandResult run = runList(pageAddress(u"main20x2"_s, 1), {}, [&sent](const QString &line, QProcess &p) {
        // The sent flag makes SIGINT go only once, at the first line announcing page 3 of 20.
        // ::kill is the POSIX call, and it is given the running process's pid.
        if (!sent && line.contains(u"正在读取产品列表的第 3/20 页"_s)) {
            sent = true;
            ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        }
    });
    ASSERT_TRUE(sent) << run.dump().toStdString();
    ASSERT_TRUE(run.finished) << run.dump().toStdString();
    EXPECT_EQ(run.exitCode, ExitInterrupted) << run.dump().toStdString();
    EXPECT_TRUE(run.mentions(u"  正在终止程序..."_s));
    EXPECT_TRUE(run.mentions(u" : 程序执行完毕，共提取了 "_s));
    EXPECT_TRUE(run.mentions(u"程序结束于 "_s));
    const qsizetype stored = babyRows().size();
    // Fewer than 40 rows, out of 20 pages of 2 offers, shows the run stopped early, and the total
    // line must still match what was stored.
    EXPECT_LT(stored, 40);
    EXPECT_TRUE(run.hasLine(productTotal(stored))) << run.dump().toStdString();
}

TEST_F(ListCommand, UnderMixedFaultsEveryOfferIsStoredExactlyOnce)
{
    // Ten retries per page give every page enough chances to get past the mixed faults below.
    writeSettings({{u"UPDATEINFO/ListError"_s, u"10"_s}});
    const QString pages = u"main10x6\\.1688\\.com/athena/offerlist/"_s;
    // About 30% of the answers fail: the first rule takes 10%, the next 10% of the rest each, and so on.
    SiteFault status;
    status.match = pages;
    status.kind = u"status"_s;
    status.status = 500;
    // The shares compound: 10%, then 12% of the remaining 90% (10.8%), then 14% of the remaining
    // 79.2% (about 11.1%). Together, 1 − 0.9 × 0.88 × 0.86 ≈ 31.9% of answers fail.
    status.share = 0.10;
    status.seed = 11;
    SiteFault reset;
    reset.match = pages;
    reset.kind = u"reset"_s;
    reset.share = 0.12;
    reset.seed = 12;
    SiteFault cut;
    cut.match = pages;
    cut.kind = u"cut"_s;
    cut.share = 0.14;
    cut.seed = 13;
    site().addFault(status);
    site().addFault(reset);
    site().addFault(cut);

    const CommandResult run = runList(pageAddress(u"main10x6"_s, 1));
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_FALSE(run.linesWith(u"本页链接："_s).isEmpty()) << "the faults fired";
    EXPECT_TRUE(run.failedPages().isEmpty()) << run.dump().toStdString();
    const QStringList stored = links();
    const QMap<QString, QString> expected = shopOffers(u"main10x6"_s, 1, 10, 6);
    EXPECT_EQ(stored.size(), expected.size());
    QStringList sorted = stored;
    sorted.sort();
    // QMap keys come out in ascending QString order, which is the order sort() gives, so the two
    // lists line up element by element; 60 is 10 pages of 6 offers.
    EXPECT_EQ(sorted, expected.keys());
    EXPECT_TRUE(run.hasLine(productTotal(60)));
}

} // namespace
} // namespace rs::test
