// List pages: the product entries, the entry lines, the pager numbers and range, the page link and the shop's
// offers link, for every kind of list page. The input is the page as the site sends it (GBK).

#include "fetched.h"
#include "fuzzsupport.h"

#include "listing/addressclassifier.h"
#include "listing/listentry.h"
#include "listing/listpage.h"

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

// Fuzzes the list-page readers with one page decoded as the fetcher would (GBK HTML), entries for
// three address kinds, pager numbers and links for two, and the shop's offers redirect.
// checkEntries parses each entry line on its own, counting products and non-product lines, then
// requires ReadListPage to report the same two counts when it succeeds. checkPager feeds the page
// numbers read into PageRange under four option sets and builds page addresses from the page link.
// hosts() builds one SiteHosts on first call, and every check shares it.
const SiteHosts &hosts()
{
    static const SiteHosts h;
    return h;
}

void checkLink(const QString &link, const char *what)
{
    check(link.startsWith(u"http://"_s), what, link);
    check(!link.contains(u' '), what, link);
}

void checkEntries(QStringView page, AddressKind kind, bool singlePage)
{
    const ListEntriesResult entries = ListEntries(page, kind, singlePage);
    // Lines may only come with a successful search; a failed one must leave the list empty.
    check(entries.ok || entries.lines.isEmpty(), "a failed search gives no lines");
    qsizetype products = 0;
    qsizetype skipped = 0;
    for (const QString &line : entries.lines) {
        check(line.startsWith(u"href=\""_s) && line.contains(u"\" title=\""_s) && line.endsWith(u'"'),
              "an entry line has the form href=\"...\" title=\"...\"", line);
        const ListEntry entry = ParseEntry(line, hosts());
        // Lines ParseEntry rejects count as neither product nor skipped, so ReadListPage must
        // leave them out of both tallies too.
        if (!entry.error.isEmpty())
            continue;
        if (!entry.isProduct) {
            ++skipped;
            continue;
        }
        ++products;
        checkLink(entry.link, "a product link is an address");
        check(IsProductAddress(entry.link, hosts()), "a product entry names a product page", entry.link);
        check(!entry.title.isEmpty(), "a product entry has a title (the placeholder at least)", line);
    }

    const ListPageProducts read = ReadListPage(page, kind, singlePage, hosts());
    // Only a successful read is compared; a failed read promises nothing about counts.
    if (read.ok) {
        check(read.products.size() == products && read.skipped == skipped,
              "reading the page gives the entries one by one would give");
    }
}

void checkRange(const PageNumbers &numbers, const PageRangeOptions &options)
{
    const PageRangeResult range = PageRange(numbers.currentPage, numbers.pageCount, options);
    // An invalid range carries no promises, so its fields are not checked.
    if (!range.valid)
        return;
    check(range.firstPage <= range.lastPage, "a valid range is not empty");
    check(range.remainingPages() >= 0, "the pages left are not negative");
    if (range.needsOtherPages) {
        check(range.firstToClaim >= range.firstPage && range.lastToClaim <= range.lastPage,
              "the pages to claim lie inside the range");
        // The counter sits one below the first page to claim, e.g. claiming from page 3 starts it
        // at 2.
        check(range.nextPageStart == range.firstToClaim - 1, "the claim counter starts before the first page");
    }
}

void checkPager(QStringView page, AddressKind kind)
{
    const PageNumbers numbers = ReadPageNumbers(page, kind);
    if (numbers.ok) {
        check(numbers.currentPage >= 0 && numbers.pageCount >= 0, "page numbers read from digits are not negative");
        // Options: the defaults, a range 1 to 100000 with the first flag set, a narrow range 3 to
        // 5, and one far past any page count.
        checkRange(numbers, PageRangeOptions{});
        checkRange(numbers, PageRangeOptions{true, 1, 100000});
        checkRange(numbers, PageRangeOptions{false, 3, 5});
        checkRange(numbers, PageRangeOptions{false, 100000, 100000});
    }

    const PageLinkResult link = ReadPageLink(page, kind);
    if (link.ok) {
        checkLink(link.link, "the page link is an address");
        // Pages 1, 2 and 99999 cover the first page, the next one and one far beyond any pager.
        for (const int pageNo : {1, 2, 99999}) {
            const QString address = PageAddress(link.link, kind, pageNo);
            check(address.startsWith(u"http://"_s), "a page address keeps the link's start", address);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = fetchedText(inputBytes(data, size));

    // Shop pages are read as a single page; search results and offer lists as paged.
    checkEntries(page, AddressKind::SearchResult, false);
    checkEntries(page, AddressKind::Shop, true);
    checkEntries(page, AddressKind::OfferList, false);

    checkPager(page, AddressKind::SearchResult);
    checkPager(page, AddressKind::Shop);

    const SupplyRedirect redirect = ShopAddressRedirect(page);
    // ok and a non-empty address must agree in both directions.
    check(redirect.ok == !redirect.address.isEmpty(), "a redirect is found exactly when it has an address");
    if (redirect.ok)
        check(FindSupplyPage(page) == redirect.address, "the offers link is the same either way");
    (void)CheckShopPage(page, hosts());
    return 0;
}
