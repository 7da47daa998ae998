/*
 * Exercises the list-page reader against saved GBK fixtures and inline HTML snippets. It covers
 * pager numbers for each address kind, the page range a download covers, the pages left for
 * workers to claim, the next-page link and its URL fix-ups, page-address templating, and the
 * redirect from a shop home page to its offers page. Parameterised suites hold one case per
 * struct, and each PrintTo gives gtest a short label so a failing case names its fixture or
 * snippet. The AddressKind passed with the page text decides which pager markup is looked for.
 */
#include "listing/listpage.h"
#include "listingpages.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// --- page numbers -------------------------------------------------------------------------------------------

struct NumbersCase
{
    // File name under the listing fixture directory; it is loaded through listingPage, so it is
    // decoded from GBK before reading.
    const char *fixture;
    AddressKind kind;
    // Expected pager values; found is false when no pager matched and the reader fell back to page
    // 1 of 1.
    int current;
    int count;
    bool found;
};

// Prints a case as its fixture plus numeric kind; the same fixture appears under two kinds, so
// both are needed to tell cases apart.
void PrintTo(const NumbersCase &c, std::ostream *os)
{
    *os << c.fixture << " kind " << static_cast<int>(c.kind);
}

class ReadPageNumbersTest : public ::testing::TestWithParam<NumbersCase>
{
};

TEST_P(ReadPageNumbersTest, ReadsThePagerOfTheLayout)
{
    const NumbersCase &c = GetParam();
    const PageNumbers numbers = ReadPageNumbers(test::listingPage(c.fixture), c.kind);
    // ok stays true even when nothing matched: a missing pager is not an error, only found turns
    // false, as the shop_home case shows.
    EXPECT_TRUE(numbers.ok);
    EXPECT_EQ(numbers.currentPage, c.current);
    EXPECT_EQ(numbers.pageCount, c.count);
    EXPECT_EQ(numbers.found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadPageNumbersTest,
    ::testing::Values(NumbersCase{"search_summary.html", AddressKind::SearchResult, 3, 12, true},
                      NumbersCase{"search_plain.html", AddressKind::SearchResult, 1, 2, true},
                      NumbersCase{"offerlist_danai_textbox.html", AddressKind::OfferList, 2, 7, true},
                      NumbersCase{"offerlist_danai_textbox.html", AddressKind::Shop, 2, 7, true},
                      NumbersCase{"offerlist_main.html", AddressKind::OfferList, 2, 12, true},
                      NumbersCase{"offerlist_textbd.html", AddressKind::Shop, 1, 1, true},
                      // A page without a pager is page 1 of 1.
                      NumbersCase{"shop_home.html", AddressKind::Shop, 1, 1, false},
                      // The search pager is only looked for on search results, and the other way round.
                      NumbersCase{"search_summary.html", AddressKind::OfferList, 1, 1, false},
                      NumbersCase{"offerlist_main.html", AddressKind::SearchResult, 1, 1, false}));

TEST(ReadPageNumbers, MalformedNumbersReadAsOne)
{
    // Eleven digits exceed int and the empty data-max has no digits, so neither number converts
    // and both fall back to 1 with found false.
    const PageNumbers numbers =
        ReadPageNumbers(u"<span class=\"page-cur\">99999999999</span><b data-max=\"\">", AddressKind::SearchResult);
    EXPECT_TRUE(numbers.ok);
    EXPECT_EQ(numbers.currentPage, 1);
    EXPECT_EQ(numbers.pageCount, 1);
    EXPECT_FALSE(numbers.found);

    // Empty text and a current-page anchor with no number between its tags also give 1.
    EXPECT_EQ(ReadPageNumbers(u"", AddressKind::Shop).pageCount, 1);
    EXPECT_EQ(ReadPageNumbers(u"<a class=\"current\" href=\"x\">", AddressKind::Shop).currentPage, 1);
}

struct JoinCase
{
    const char16_t *page;
    AddressKind kind;
    int current;
    int count;
};

void PrintTo(const JoinCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.page).toStdString();
}

class PagerMatchesTest : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(PagerMatchesTest, AreJoinedBeforeTheNumberIsRead)
{
    // When the pager markup occurs more than once, the digits of every match are concatenated
    // before conversion: current 3 and 3 read as 33, and data-max 12 and 12 as 1212.
    const PageNumbers numbers = ReadPageNumbers(QStringView(GetParam().page), GetParam().kind);
    EXPECT_TRUE(numbers.ok);
    EXPECT_EQ(numbers.currentPage, GetParam().current);
    EXPECT_EQ(numbers.pageCount, GetParam().count);
}

// Worked joins: shop anchors 2 and 5 give current 25 and page counts 1 and 9 give 19. The
// offer-list case reads 4 from its one danaiPageCurrent span, while the orange spans 6 and 7 give
// 67. Two 99999 spans join to ten digits, beyond int, and fall back to 1.
INSTANTIATE_TEST_SUITE_P(
    Pagers, PagerMatchesTest,
    ::testing::Values(
        // A pager shown above and below the list.
        JoinCase{u"<span class=\"page-cur\">3</span><i data-max=\"12\"></i><ul></ul>"
                 u"<span class=\"page-cur\">3</span><i data-max=\"12\"></i>",
                 AddressKind::SearchResult, 33, 1212},
        JoinCase{u"<a class=\"current\"  href=\"x\">2</a><em class=\"page-count\">1</em>"
                 u"<a class=\"current\" href=\"y\">5</a><em class=\"page-count\">9</em>",
                 AddressKind::Shop, 25, 19},
        JoinCase{u"danaiPageCurrent<span class=\"danaiPageCurrent\" >4</span>条<span class=\"orange\">6<"
                 u"/span>条<span class=\"orange\">7</span>",
                 AddressKind::OfferList, 4, 67},
        // Joined digits past the integer's range are no number.
        JoinCase{u"<span class=\"page-cur\">99999</span><span class=\"page-cur\">99999</span>",
                 AddressKind::SearchResult, 1, 1}));

// --- page range ---------------------------------------------------------------------------------------------

struct RangeCase
{
    const char *name;
    int current;
    int count;
    // Options are written in the order single-page flag, start page, end page, as the cases below
    // spell them.
    PageRangeOptions options;
    int first;
    int last;
    bool valid;
    // storeEntered tells whether the page already opened is kept itself; needsOthers tells whether
    // workers must still claim firstToClaim through lastToClaim.
    bool storeEntered;
    bool needsOthers;
    int firstToClaim;
    int lastToClaim;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageRangeTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(PageRangeTest, GivesTheRangeAndThePagesLeftToClaim)
{
    const RangeCase &c = GetParam();
    // Traced: page 3 of 12 with start 1 and end 100000 gives first 3 and last 12, keeps page 3
    // itself and leaves 4 through 12 to claim.
    const PageRangeResult range = PageRange(c.current, c.count, c.options);
    EXPECT_EQ(range.firstPage, c.first);
    EXPECT_EQ(range.lastPage, c.last);
    EXPECT_EQ(range.valid, c.valid);
    EXPECT_EQ(range.storeEnteredPage, c.storeEntered);
    EXPECT_EQ(range.needsOtherPages, c.needsOthers);
    if (c.needsOthers) {
        EXPECT_EQ(range.firstToClaim, c.firstToClaim);
        EXPECT_EQ(range.lastToClaim, c.lastToClaim);
        // The claim counter starts one below the first page left to claim.
        EXPECT_EQ(range.nextPageStart, c.firstToClaim - 1);
        EXPECT_EQ(range.remainingPages(), c.lastToClaim - c.firstToClaim + 1);
    } else {
        EXPECT_EQ(range.remainingPages(), 0);
    }
}

// Start 8 past count 6 gives first 8 above last 6 and is invalid. Entered page 10 after end 5 is
// invalid yet still stored. Entered page 7 inside start 5 is stored and claims 8 to 12.
// Single-page mode keeps only the entered page, even page 1 below start 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageRangeTest,
    ::testing::Values(
        RangeCase{"page 3 of 12", 3, 12, {false, 1, 100000}, 3, 12, true, true, true, 4, 12},
        RangeCase{"page 1 of 12, pages 5 to 6", 1, 12, {false, 5, 6}, 5, 6, true, false, true, 5, 6},
        RangeCase{"page 1 of 12, page 5 only", 1, 12, {false, 5, 5}, 5, 5, true, false, true, 5, 5},
        RangeCase{"start page 8 of 6", 1, 6, {false, 8, 100000}, 8, 6, false, false, false, 0, 0},
        RangeCase{"page 1 of 1", 1, 1, {false, 1, 100000}, 1, 1, true, true, false, 0, 0},
        RangeCase{"page 3 of 12, end page 3", 3, 12, {false, 1, 3}, 3, 3, true, true, false, 0, 0},
        RangeCase{"entered page after end page", 10, 12, {false, 1, 5}, 10, 5, false, true, false, 0, 0},
        RangeCase{"entered page inside a later start", 7, 12, {false, 5, 100000}, 7, 12, true, true, true, 8, 12},
        RangeCase{"single page", 3, 12, {true, 1, 100000}, 3, 3, true, true, false, 0, 0},
        RangeCase{"single page before start page", 1, 12, {true, 5, 6}, 1, 1, true, true, false, 0, 0}));

TEST(PageRange, SinglePageModeCountsOnlyTheEnteredPage)
{
    // In single-page mode pageCount is reported as the entered page number, 4 rather than 20.
    const PageRangeResult range = PageRange(4, 20, PageRangeOptions{true, 1, 100000});
    EXPECT_EQ(range.currentPage, 4);
    EXPECT_EQ(range.pageCount, 4);
}

// Pages and settings.ini can name page numbers up to the int limit; the range still leaves room to count past its
// last page (every page worker claims once more before it stops) and an empty claim interval stays empty.
TEST(PageRange, NumbersAtTheIntLimitLeaveRoomToCountPastTheLastPage)
{
    constexpr int Largest = std::numeric_limits<int>::max();
    // Both pager numbers are INT_MAX; found must hold so that the first case really uses values
    // read at the limit.
    const PageNumbers read = ReadPageNumbers(
        u"<a class=\"current\">2147483647</a><em class=\"page-count\">2147483647</em>", AddressKind::Shop);
    ASSERT_TRUE(read.found);
    struct Case
    {
        const char *name;
        int current;
        int count;
        PageRangeOptions options;
    };
    for (const Case &c : {Case{"single page read from the pager", read.currentPage, read.pageCount, {true, 1, 100000}},
                          Case{"end page and page count at the limit", 1, Largest, {false, 1, Largest}},
                          Case{"start page at the limit", 1, Largest, {false, Largest, Largest}}}) {
        SCOPED_TRACE(c.name);
        const PageRangeResult range = PageRange(c.current, c.count, c.options);
        ASSERT_TRUE(range.valid);
        // lastPage must stay at least 10000 below INT_MAX so that counting past it cannot
        // overflow.
        EXPECT_LE(range.lastPage, Largest - 10000);
        if (range.needsOtherPages) {
            EXPECT_LE(range.firstToClaim, range.lastToClaim);
            EXPECT_EQ(range.remainingPages(), range.lastToClaim - range.firstToClaim + 1);
        } else {
            // With nothing left to claim, the interval is empty with firstToClaim above
            // lastToClaim, and remainingPages still gives 0.
            EXPECT_GT(range.firstToClaim, range.lastToClaim);
            EXPECT_EQ(range.remainingPages(), 0);
        }
    }
}

// --- page links ---------------------------------------------------------------------------------------------

TEST(ReadPageLink, SearchResultsTakeTheLinkAfterTheCurrentPage)
{
    // The search fixture is on page 3, so the link taken is the one to beginPage=4; PageAddress
    // then rewrites that number to 9.
    const PageLinkResult link = ReadPageLink(test::listingPage("search_summary.html"), AddressKind::SearchResult);
    ASSERT_TRUE(link.ok) << link.error.toStdString();
    EXPECT_EQ(link.link, u"http://s.1688.com/selloffer/offer_search.htm?keywords=%C1%AC%D2%C2%C8%B9&beginPage=4"_s);
    EXPECT_EQ(PageAddress(link.link, AddressKind::SearchResult, 9),
              u"http://s.1688.com/selloffer/offer_search.htm?keywords=%C1%AC%D2%C2%C8%B9&beginPage=9"_s);
}

TEST(ReadPageLink, DanaiPagerLinkIsFixedUp)
{
    // The danai link comes back with a slash before its query and a plus in its keywords;
    // PageAddress replaces the 3 of -sale-3 with 5.
    const PageLinkResult link = ReadPageLink(test::listingPage("offerlist_danai_textbox.html"), AddressKind::OfferList);
    ASSERT_TRUE(link.ok) << link.error.toStdString();
    EXPECT_EQ(link.link,
              u"http://hongda.1688.com/athena/offerlist/hongda-sale-3.html/?showType=window&keywords=真丝+围巾"
              u"&sortType=new"_s);
    EXPECT_EQ(PageAddress(link.link, AddressKind::OfferList, 5),
              u"http://hongda.1688.com/athena/offerlist/hongda-sale-5.html/?showType=window&keywords=真丝+围巾"
              u"&sortType=new"_s);
}

TEST(ReadPageLink, StandardPagerTakesTheCurrentPageLink)
{
    // Here the current page's own link, sale-2, is taken rather than a following one.
    const PageLinkResult link = ReadPageLink(test::listingPage("offerlist_main.html"), AddressKind::Shop);
    ASSERT_TRUE(link.ok) << link.error.toStdString();
    EXPECT_EQ(link.link, u"http://hongda.1688.com/athena/offerlist/hongda-sale-2.html"_s);
}

TEST(ReadPageLink, SearchLinksAreOnlyNormalised)
{
    const PageLinkResult link = ReadPageLink(
        u"<span class=\"page-cur\">1</span><a href=\"s.1688.com/selloffer/x.htm?keywords=a b&amp;beginPage=2\">"
        u"</div>",
        AddressKind::SearchResult);
    ASSERT_TRUE(link.ok);
    EXPECT_EQ(link.link, u"http://s.1688.com/selloffer/x.htm?keywords=ab&beginPage=2"_s);
}

TEST(ReadPageLink, NoLinkIsAFailure)
{
    // Each input lacks a usable link: no anchor after the current page, an empty href, a shop home
    // with no pager, a shop-style current anchor read as an offer list, and an empty string. All
    // give the same fixed error and an empty link.
    for (const auto &[page, kind] :
         {std::pair{u"<span class=\"page-cur\">1</span></div>"_s, AddressKind::SearchResult},
          std::pair{u"<span class=\"page-cur\">1</span><a href=\"\"></div>"_s, AddressKind::SearchResult},
          std::pair{test::listingPage("shop_home.html"), AddressKind::Shop},
          std::pair{u"<a class=\"current\" href=\"x\">1</a>"_s, AddressKind::OfferList},
          std::pair{QString(), AddressKind::OfferList}}) {
        const PageLinkResult link = ReadPageLink(page, kind);
        EXPECT_FALSE(link.ok);
        EXPECT_TRUE(link.link.isEmpty());
        EXPECT_EQ(link.error, u"读取下一页链接失败"_s);
    }
}

struct FixUpCase
{
    const char16_t *link;
    const char16_t *slashed;
    const char16_t *plussed;
};

TEST(PageLinkFixUps, SlashBeforeQueryAndKeywordBlanksToPlus)
{
    // In these cases SlashBeforeQuery turns every '?' into '/?' when the link holds no '/?' yet,
    // and otherwise leaves it as it is, so the second case keeps its bare '?q'.
    // KeywordBlanksToPlus acts only where an '&keywords=' value holding a blank is followed by
    // '&'. Blanks from there on, including y=c d, become '+', and an earlier keywords value
    // without a blank is passed over.
    const FixUpCase cases[] = {
        {u"http://a.test/list.html?p=1?q=2", u"http://a.test/list.html/?p=1/?q=2", u"http://a.test/list.html?p=1?q=2"},
        {u"http://a.test/list/?p=1?q", u"http://a.test/list/?p=1?q", u"http://a.test/list/?p=1?q"},
        {u"http://a.test/list.html", u"http://a.test/list.html", u"http://a.test/list.html"},
        {u"?x", u"/?x", u"?x"},
        {u"http://a.test/l?x=1&keywords=a b&y=c d", u"http://a.test/l/?x=1&keywords=a b&y=c d",
         u"http://a.test/l?x=1&keywords=a+b&y=c+d"},
        // The keywords parameter needs an "&" after it, and it is the one that must hold the blank.
        {u"http://a.test/l?x=1&keywords=a b", u"http://a.test/l/?x=1&keywords=a b",
         u"http://a.test/l?x=1&keywords=a b"},
        {u"http://a.test/l?keywords=a b&y=1", u"http://a.test/l/?keywords=a b&y=1",
         u"http://a.test/l?keywords=a b&y=1"},
        {u"http://a.test/l?x=c d&keywords=ab&y", u"http://a.test/l/?x=c d&keywords=ab&y",
         u"http://a.test/l?x=c d&keywords=ab&y"},
        {u"http://a.test/l?&keywords=ab&x&keywords=c d&", u"http://a.test/l/?&keywords=ab&x&keywords=c d&",
         u"http://a.test/l?&keywords=ab&x&keywords=c+d&"},
    };
    for (const FixUpCase &c : cases) {
        EXPECT_EQ(SlashBeforeQuery(QStringView(c.link)), QString::fromUtf16(c.slashed))
            << QString::fromUtf16(c.link).toStdString();
        EXPECT_EQ(KeywordBlanksToPlus(QStringView(c.link)), QString::fromUtf16(c.plussed))
            << QString::fromUtf16(c.link).toStdString();
    }
}

TEST(PageAddress, ReplacesThePageNumberOfTheKind)
{
    // Search results replace every beginPage=<digits>, even one inside another parameter's value.
    // Offer lists replace every sale-<digits>, so 2 and 33 both become 7, and the shop form here
    // rewrites wholesale-1.
    EXPECT_EQ(PageAddress(u"http://s.test/selloffer/x.htm?beginPage=2&n=beginPage=17", AddressKind::SearchResult, 12),
              u"http://s.test/selloffer/x.htm?beginPage=12&n=beginPage=12"_s);
    EXPECT_EQ(PageAddress(u"http://a.test/athena/offerlist/a-sale-2.html?sale-33", AddressKind::OfferList, 7),
              u"http://a.test/athena/offerlist/a-sale-7.html?sale-7"_s);
    EXPECT_EQ(PageAddress(u"http://a.test/offerlist/wholesale-1.html", AddressKind::Shop, 100),
              u"http://a.test/offerlist/wholesale-100.html"_s);
    // Each kind replaces only its own part; without it the template comes back unchanged.
    EXPECT_EQ(PageAddress(u"http://a.test/a-sale-2.html?beginPage=2", AddressKind::SearchResult, 5),
              u"http://a.test/a-sale-2.html?beginPage=5"_s);
    EXPECT_EQ(PageAddress(u"http://a.test/a-sale-2.html?beginPage=2", AddressKind::OfferList, 5),
              u"http://a.test/a-sale-5.html?beginPage=2"_s);
    // sale- with no digits after it is no page number, and an empty template yields a null string.
    EXPECT_EQ(PageAddress(u"http://a.test/sale-x/sale-.html", AddressKind::OfferList, 5),
              u"http://a.test/sale-x/sale-.html"_s);
    EXPECT_EQ(PageAddress(u"", AddressKind::OfferList, 5), QString());
}

// --- shop redirect ------------------------------------------------------------------------------------------

TEST(ShopAddressRedirect, FollowsTheOffersLinkAsWritten)
{
    // The href under the gy list item is returned, and FindSupplyPage must agree with it.
    const SupplyRedirect redirect = ShopAddressRedirect(test::listingPage("shop_home.html"));
    ASSERT_TRUE(redirect.ok);
    EXPECT_EQ(redirect.address, u"http://hongda.1688.com/page/offerlist.htm"_s);
    EXPECT_EQ(FindSupplyPage(test::listingPage("shop_home.html")), redirect.address);

    // The href comes back as written: the leading // and the &amp; are kept, and the CR LF between
    // the list item and the anchor is skipped.
    const QString raw =
        u"<li data-page-type=\"gy\">\r\n<a href=\"//hongda.test/offers.htm?a=1&amp;b=2\">供应产品</a>"_s;
    EXPECT_EQ(ShopAddressRedirect(raw).address, u"//hongda.test/offers.htm?a=1&amp;b=2"_s);
}

TEST(ShopAddressRedirect, WithoutOffersLinkTellsTheUser)
{
    // The offer-list fixture has no gy item, the second page has an empty href, the third has an
    // item with no anchor, and the last is empty. Each fails with the same message and no address.
    for (const QString &page : {test::listingPage("offerlist_main.html"), u"<li data-page-type=\"gy\"><a href=\"\">"_s,
                                u"<li data-page-type=\"gy\">"_s, QString()}) {
        const SupplyRedirect redirect = ShopAddressRedirect(page);
        EXPECT_FALSE(redirect.ok);
        EXPECT_TRUE(redirect.address.isEmpty());
        EXPECT_EQ(redirect.error, u"将“店铺地址”跳转到“供应产品”页面失败，可能当前地址的页面没有“供应产品”的链接，"
                                  u"请手动打开“供应产品”的页面，输入地址再下载。"_s);
    }
}

} // namespace
} // namespace rs
