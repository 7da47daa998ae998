/*
 * Checks the reading of product lists from saved listing pages. ListEntries picks a layout from
 * the address kind and single-page flag, and cuts the page into raw entry lines of href then
 * title. ReadListPage reports the same layout and turns each line into a ListEntry, keeping
 * product links and counting the rest as skipped; ParseEntry does this for a single line. Further
 * tests feed truncated, empty, huge and pathological pages to ReadListPage, ReadPageNumbers,
 * ReadPageLink and ShopAddressRedirect and require a consistent ok/error answer. One test runs
 * ReadListPage on four threads.
 */
#include "listing/listentry.h"
#include "listing/listpage.h"
#include "listingpages.h"

#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Link and title of one entry, compared field by field so whole product lists can be compared with
// ==.
struct Product
{
    QString link;
    QString title;
    bool operator==(const Product &) const = default;
};

// Lets GoogleTest print a Product in failure messages.
void PrintTo(const Product &p, std::ostream *os)
{
    *os << "{" << p.link.toStdString() << " | " << p.title.toStdString() << "}";
}

// Copies the link and title of each listed entry, checking on the way that ReadListPage listed
// only product entries; non-product links show up only in the skipped count.
std::vector<Product> productsOf(const ListPageProducts &page)
{
    std::vector<Product> products;
    for (const ListEntry &entry : page.products) {
        EXPECT_TRUE(entry.isProduct);
        products.push_back({entry.link, entry.title});
    }
    return products;
}

// --- every layout -------------------------------------------------------------------------------------------

struct LayoutCase
{
    const char *fixture;
    AddressKind kind;
    // Single-page mode switches a shop page to reading every anchor, while search and offer-list
    // pages keep their layout.
    bool singlePage;
    ListLayout layout;
    // Number of raw lines from ListEntries, before any are dropped.
    int lines;
    // Entries ReadListPage dropped as not products. In these fixtures, lines minus skipped equals
    // the products kept, e.g. 5 − 3 = 2 for shop_home in single-page mode.
    int skipped;
    std::vector<Product> products;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.fixture << " kind " << static_cast<int>(c.kind) << (c.singlePage ? " single page" : "");
}

class ListLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Both layers run on the same page. ListEntries must give the expected layout and line count.
// ReadListPage must reach the same layout and give the listed products in page order.
TEST_P(ListLayoutTest, ReadsTheProductsOfThePage)
{
    const LayoutCase &c = GetParam();
    const QString page = test::listingPage(c.fixture);

    const ListEntriesResult entries = ListEntries(page, c.kind, c.singlePage);
    ASSERT_TRUE(entries.ok) << entries.error.toStdString();
    EXPECT_EQ(entries.layout, c.layout);
    EXPECT_EQ(entries.lines.size(), c.lines);

    const ListPageProducts products = ReadListPage(page, c.kind, c.singlePage, SiteHosts{});
    ASSERT_TRUE(products.ok) << products.error.toStdString();
    EXPECT_EQ(products.layout, c.layout);
    EXPECT_EQ(products.skipped, c.skipped);
    EXPECT_EQ(productsOf(products), c.products);
}

// Fixtures are loaded by file name through test::listingPage. Expected titles are already cleaned
// and decoded, unlike the raw lines ListEntries returns.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ListLayoutTest,
    ::testing::Values(
        // Anchors with onmousedown inside the summary headings; the shop link is skipped, the anchor without a
        // title gives no entry.
        LayoutCase{"search_summary.html",
                   AddressKind::SearchResult,
                   false,
                   ListLayout::SearchSummary,
                   4,
                   1,
                   {{u"http://detail.1688.com/offer/520000000001.html"_s, u"2014夏季新款 雪纺 连衣裙 & 短裙"_s},
                    {u"http://detailp4p.1688.com/offer/520000000002.html"_s, u"韩版 \"甜美\" 蕾丝裙"_s},
                    {u"http://detail.1688.com/offer/520000000005.html"_s, u"j30ACールj30BA It's 夏装"_s}}},
        // Without onmousedown the plain anchors count; single-page mode does not change a search page.
        LayoutCase{"search_plain.html",
                   AddressKind::SearchResult,
                   true,
                   ListLayout::SearchSummary,
                   3,
                   0,
                   {{u"http://detail.1688.com/offer/530000000001.html"_s, u"杭州真丝围巾 100%桑蚕丝"_s},
                    // Tags are cut out before the entities are decoded.
                    {u"http://detail.1688.com/offer/530000000002.html"_s, u"<b>特价</b> 长款丝巾"_s},
                    {u"http://detail.1688.com/offer/530000000003.html"_s, u"待定"_s}}},
        // Title before href; an anchor with href first gives no entry.
        LayoutCase{"offerlist_danai_textbox.html",
                   AddressKind::OfferList,
                   false,
                   ListLayout::TextBoxTitle,
                   3,
                   1,
                   {{u"http://detail.1688.com/offer/540000000001.html"_s, u"真丝围巾 女 春秋 长款"_s},
                    {u"http://detail.1688.com/offer/540000000002.html"_s, u"桑蚕丝 方巾 × 2 条装"_s}}},
        // Single-page mode on an offer list keeps the layout rules.
        LayoutCase{"offerlist_danai_textbox.html",
                   AddressKind::OfferList,
                   true,
                   ListLayout::TextBoxTitle,
                   3,
                   1,
                   {{u"http://detail.1688.com/offer/540000000001.html"_s, u"真丝围巾 女 春秋 长款"_s},
                    {u"http://detail.1688.com/offer/540000000002.html"_s, u"桑蚕丝 方巾 × 2 条装"_s}}},
        // Only the first offer list counts; a click-counter prefix is dropped; old shop product pages count.
        LayoutCase{
            "offerlist_main.html",
            AddressKind::OfferList,
            false,
            ListLayout::OfferListMain,
            3,
            0,
            {{u"http://detail.1688.com/offer/550000000001.html"_s, u"2014 新款 男士 T恤 纯棉"_s},
             {u"http://detail.1688.com/buyer/offerdetail/550000000002.html"_s, u"男士 短袖 POLO衫"_s},
             {u"http://hongda.1688.com/athena/offerdetail/sale/hongda-550000000003.html"_s, u"休闲 短裤 “沙滩”"_s}}},
        // textBd wins over the offer list; line breaks inside an anchor are removed; five-digit references and
        // table entities are decoded, others stay.
        LayoutCase{"offerlist_textbd.html",
                   AddressKind::Shop,
                   false,
                   ListLayout::TextBd,
                   3,
                   0,
                   {{u"http://detail.1688.com/offer/560000000001.html"_s, u"纯棉 婴儿 连体衣 & 帽子"_s},
                    {u"http://detail.1688.com/offer/560000000002.html"_s, u"儿童 雨衣 卡通 (特价)"_s},
                    {u"http://detail.1688.com/offer/560000000003.html"_s, u"あい 日式 围兜 Α &copy;"_s}}},
        // Single-page mode on a shop page: every anchor with href then title, product pages only.
        LayoutCase{"shop_home.html",
                   AddressKind::Shop,
                   true,
                   ListLayout::AllAnchors,
                   5,
                   3,
                   {{u"http://detail.1688.com/offer/570000000001.html"_s, u"推荐 连衣裙 A款"_s},
                    {u"http://detail.1688.com/offer/570000000004.html"_s, u"推荐 连衣裙 B款"_s}}},
        // The same page outside single-page mode has no list.
        LayoutCase{"shop_home.html", AddressKind::Shop, false, ListLayout::OfferListMain, 0, 0, {}}));

// Lines keep the raw attribute text with href first, even where the page wrote title first.
// Entities such as &times; stay undecoded until ReadListPage turns them into ×.
TEST(ListEntries, EntryLinesCarryLinkThenTitle)
{
    const ListEntriesResult entries =
        ListEntries(test::listingPage("offerlist_danai_textbox.html"), AddressKind::OfferList, false);
    ASSERT_EQ(entries.lines.size(), 3);
    EXPECT_EQ(entries.lines[0],
              u"href=\"http://detail.1688.com/offer/540000000001.html\" title=\"真丝围巾 女 春秋 长款\""_s);
    EXPECT_EQ(entries.lines[1],
              u"href=\"http://detail.1688.com/offer/540000000002.html\" title=\"桑蚕丝 方巾 &times; 2 条装\""_s);
}

// The first anchor has no title and the third's title sits in a separate anchor, so neither yields
// a product. The shop link has both, and it is counted as skipped since it is no product.
TEST(ListEntries, AnAnchorWithoutTitleNeverTakesTheNextAnchorsTitle)
{
    const QString page = u"<a href=\"http://detail.1688.com/offer/1.html\">一</a>\r\n"
                         u"<a href=\"http://hongda.1688.com/\" title=\"店铺首页\">店铺</a>\r\n"
                         u"<a href=\"http://detail.1688.com/offer/2.html\"\r\n>二</a><a title=\"二号\">"_s;
    const ListPageProducts products = ReadListPage(page, AddressKind::Shop, true, SiteHosts{});
    ASSERT_TRUE(products.ok);
    EXPECT_TRUE(products.products.isEmpty());
    EXPECT_EQ(products.skipped, 1);
}

// A CR not followed by LF does not end the entry, and in the title it becomes a single space.
TEST(ListEntries, ALoneCarriageReturnStaysInsideItsEntry)
{
    const QString page = u"<a href=\"http://detail.1688.com/offer/1.html\" title=\"上衣\r下装\">x</a>"_s;
    const ListPageProducts products = ReadListPage(page, AddressKind::Shop, true, SiteHosts{});
    ASSERT_EQ(products.products.size(), 1);
    EXPECT_EQ(products.products[0].title, u"上衣 下装"_s);
}

// --- one entry ----------------------------------------------------------------------------------------------

struct EntryCase
{
    const char16_t *line;
    bool isProduct;
    // Expected link after normalising and unwrapping a redirect.
    const char16_t *link;
    // Expected title, empty for non-products.
    const char16_t *title;
};

TEST(ParseEntry, ReadsLinkAndStoredTitle)
{
    const EntryCase cases[] = {
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"连衣裙\"", true, u"http://detail.1688.com/offer/9.html",
         u"连衣裙"},
        {u"href=\"http://click.test/r?u=http://detail.1688.com/buyer/offerdetail/9.html\" title=\"t\"", true,
         u"http://detail.1688.com/buyer/offerdetail/9.html", u"t"},
        {u"href=\" detail.1688.com/offer/9.html?a=1&amp;b=2 \" title=\"  x \"", true,
         u"http://detail.1688.com/offer/9.html?a=1&b=2", u"x"},
        {u"href=\"http://hongda.1688.com/\" title=\"店铺\"", false, u"http://hongda.1688.com/", u""},
        {u"href=\"http://detail.1688.com/offer/9.html\"", true, u"http://detail.1688.com/offer/9.html", u"待定"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"<b>新款</b>  裙子\"", true,
         u"http://detail.1688.com/offer/9.html", u"新款 裙子"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"<br>\"", true, u"http://detail.1688.com/offer/9.html",
         u"待定"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"It&rsquo;s &quot;OK&quot; 'quoted'\"", true,
         u"http://detail.1688.com/offer/9.html", u"It’s \"OK\" 'quoted'"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"ガギグ ヴ カ\"", true,
         u"http://detail.1688.com/offer/9.html", u"j30ACj30AEj30B0 j30F4 カ"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"夏装 - 淘宝网\"", true,
         u"http://detail.1688.com/offer/9.html", u"夏装"},
        {u"href=\"http://detail.1688.com/offer/9.html\" title=\"&#12354;&nbsp;&lt;新&gt;\"", true,
         u"http://detail.1688.com/offer/9.html", u"あ<新>"},
        {u"", false, u"http://", u""},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.line).toStdString());
        const ListEntry entry = ParseEntry(QStringView(c.line), SiteHosts{});
        EXPECT_EQ(entry.isProduct, c.isProduct);
        EXPECT_EQ(entry.link, QString::fromUtf16(c.link));
        EXPECT_EQ(entry.title, QString::fromUtf16(c.title));
        // None of these lines sets an error, not even the empty one.
        EXPECT_TRUE(entry.error.isEmpty());
    }
}

// The configured detail host both finds the address inside the redirect and decides what counts as
// a product, so the built-in host then gives no product.
TEST(ParseEntry, UsesTheDetailHostOfTheSettings)
{
    SiteHosts hosts;
    hosts.aliDetailHost = u"item.shop.test"_s;
    const ListEntry local =
        ParseEntry(u"href=\"http://r.test/?u=http://item.shop.test/buyer/offerdetail/1.html\" title=\"a\"", hosts);
    EXPECT_TRUE(local.isProduct);
    EXPECT_EQ(local.link, u"http://item.shop.test/buyer/offerdetail/1.html"_s);
    EXPECT_FALSE(ParseEntry(u"href=\"http://detail.1688.com/offer/1.html\" title=\"a\"", hosts).isProduct);
}

// --- malformed pages ----------------------------------------------------------------------------------------

TEST(MalformedPages, TruncatedPagesGiveOnlyWholeEntries)
{
    // Each fixture with the kind and flag under which it yields entries.
    struct Fixture
    {
        const char *name;
        AddressKind kind;
        bool singlePage;
    };
    for (const Fixture &f : {Fixture{"search_summary.html", AddressKind::SearchResult, false},
                             Fixture{"offerlist_danai_textbox.html", AddressKind::OfferList, false},
                             Fixture{"offerlist_main.html", AddressKind::OfferList, false},
                             Fixture{"offerlist_textbd.html", AddressKind::Shop, false},
                             Fixture{"shop_home.html", AddressKind::Shop, true}}) {
        // The whole page's links form the set that any truncated read may return.
        const QString page = test::listingPage(f.name);
        QSet<QString> links;
        for (const ListEntry &entry : ReadListPage(page, f.kind, f.singlePage, SiteHosts{}).products)
            links.insert(entry.link);
        // Every 7th prefix length is tried, from the empty page to just short of the whole.
        for (qsizetype cut = 0; cut < page.size(); cut += 7) {
            SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(cut));
            const QStringView truncated = QStringView(page).left(cut);
            const ListPageProducts products = ReadListPage(truncated, f.kind, f.singlePage, SiteHosts{});
            ASSERT_TRUE(products.ok);
            // An entry from a cut page must be one of the full page's links, so a link cut midway
            // must not appear as a shorter, different link.
            for (const ListEntry &entry : products.products)
                EXPECT_TRUE(links.contains(entry.link)) << entry.link.toStdString();
            const PageNumbers numbers = ReadPageNumbers(truncated, f.kind);
            EXPECT_TRUE(numbers.ok);
            // Even when the page-number markup is cut off, the count is at least one page.
            EXPECT_GE(numbers.pageCount, 1);
        }
    }
}

TEST(MalformedPages, EmptyAndTaglessPagesHaveNoEntries)
{
    // 4 Mi copies of one CJK character and no tags.
    const QString tagless(4 * 1024 * 1024, u'字');
    for (const QString &page : {QString(), tagless, u"<html><body>"_s}) {
        for (const AddressKind kind : {AddressKind::SearchResult, AddressKind::OfferList, AddressKind::Shop}) {
            // Single-page mode is used only with Shop, the one kind where it changes the layout.
            const ListPageProducts products = ReadListPage(page, kind, kind == AddressKind::Shop, SiteHosts{});
            EXPECT_TRUE(products.ok);
            EXPECT_TRUE(products.products.isEmpty());
            const PageNumbers numbers = ReadPageNumbers(page, kind);
            EXPECT_TRUE(numbers.ok);
            // Having no page numbers is not a failure: found is false while ok stays true.
            // ReadPageLink, by contrast, reports a missing link as not ok.
            EXPECT_FALSE(numbers.found);
            EXPECT_FALSE(ReadPageLink(page, kind).ok);
        }
    }
}

// List length has no limit: all 20000 entries come back, and the last keeps both its link and its
// title intact.
TEST(MalformedPages, AHugeListIsReadWhole)
{
    QString page = u"<div class=\"offer-list-main\"><ul>"_s;
    constexpr int count = 20000;
    // arg(i) fills both %1 places, so link and title carry the same number.
    for (int i = 0; i < count; ++i)
        page += u"<li><div class=\"title\"><a href=\"http://detail.1688.com/offer/%1.html\" title=\"产品 %1\">产品</a>"
                u"</div></li>\r\n"_s.arg(i);
    page += u"</ul></div>"_s;
    const ListPageProducts products = ReadListPage(page, AddressKind::OfferList, false, SiteHosts{});
    ASSERT_TRUE(products.ok) << products.error.toStdString();
    ASSERT_EQ(products.products.size(), count);
    EXPECT_EQ(products.products.last().link, u"http://detail.1688.com/offer/19999.html"_s);
    EXPECT_EQ(products.products.last().title, u"产品 19999"_s);
}

TEST(MalformedPages, BacktrackingBaitGivesAClearResult)
{
    // Long runs that make the lazy patterns try many ways: each call must come back with entries or with a
    // failure and its reason, never with an exception.
    auto repeated = [](const QString &head, const QString &piece, const QString &tail) {
        // Head, then 50000 copies of the piece, then the tail.
        QString text = head;
        for (int i = 0; i < 50000; ++i)
            text += piece;
        return text + tail;
    };
    // Each page is a long run of one fragment, sometimes with a 200000-character tail and no
    // closing quote. The runs are anchors, summary headings, page markers, textBd blocks or
    // page-type attributes.
    const QString pages[] = {
        repeated(u"<a "_s, u"href=\"x\" "_s, u">"_s),
        repeated(u"<a "_s, u"href=\"x\" "_s, u"title=\""_s + QString(200000, u'y')),
        repeated(u"<a title=\"t\" "_s, u"title=\"y\" "_s, u"href=\""_s + QString(200000, u'y')),
        repeated(u"<h3 class=\"summary\">"_s, u"<a href=x>"_s, u"</h3>"_s),
        repeated(u""_s, u"danaiPageCurrent>1 "_s, u"<"_s),
        repeated(u""_s, u"class=\"current\">1 "_s, u"<"_s),
        repeated(u"<div class=\"textBd\">"_s, u"<a title=\"t\" "_s, u"</div>"_s),
        repeated(u""_s, u"data-page-type=\"gy\" "_s, u"href=\""_s),
    };
    for (const QString &page : pages) {
        for (const AddressKind kind : {AddressKind::SearchResult, AddressKind::OfferList, AddressKind::Shop}) {
            for (const bool singlePage : {false, true}) {
                const ListPageProducts products = ReadListPage(page, kind, singlePage, SiteHosts{});
                // A success carries no error text; a failure carries a reason and no products.
                if (products.ok)
                    EXPECT_TRUE(products.error.isEmpty());
                else
                    EXPECT_TRUE(products.products.isEmpty() && !products.error.isEmpty());
            }
            const PageNumbers numbers = ReadPageNumbers(page, kind);
            // Page numbers and page link follow the same rule: ok exactly when the error is empty.
            EXPECT_EQ(numbers.ok, numbers.error.isEmpty());
            const PageLinkResult link = ReadPageLink(page, kind);
            EXPECT_EQ(link.ok, link.error.isEmpty());
        }
        // ShopAddressRedirect takes no address kind, so it runs once per page.
        const SupplyRedirect redirect = ShopAddressRedirect(page);
        EXPECT_EQ(redirect.ok, redirect.error.isEmpty());
    }
}

// --- threads ------------------------------------------------------------------------------------------------

TEST(ListEntries, ParsesTheSameOnManyThreads)
{
    // The single-threaded result is the reference for every thread.
    const QString page = test::listingPage("search_summary.html");
    const std::vector<Product> expected = productsOf(ReadListPage(page, AddressKind::SearchResult, false, SiteHosts{}));
    ASSERT_EQ(expected.size(), 3u);
    // Each thread writes only its own counter, so no locking is needed; the counters are read only
    // after every join.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own SiteHosts, so the only shared data is the page text, which
            // is only read.
            const SiteHosts hosts;
            for (int i = 0; i < 200; ++i) {
                std::vector<Product> got;
                for (const ListEntry &entry : ReadListPage(page, AddressKind::SearchResult, false, hosts).products)
                    got.push_back({entry.link, entry.title});
                if (got != expected)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // All four counters must be zero after 200 runs each.
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
} // namespace rs
