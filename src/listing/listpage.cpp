/*
 * Reads the pager of a product list page and plans which pages a list run fetches. ReadPageNumbers
 * and ReadPageLink choose among the search pager, the "danai" shop pager and the standard shop
 * pager; PageRange turns the numbers and options into the pages to read and to hand to workers;
 * PageAddress builds each page's address from the page-link template by rewriting its page number.
 * FindSupplyPage and ShopAddressRedirect locate a shop's offers page.
 */
#include "listing/listpage.h"

#include "foundation/text/address.h"
#include "foundation/text/pattern.h"
#include "listing/listcollect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

using listing_detail::collectFirst;

namespace {

constexpr QStringView DanaiMarker = u"danaiPageCurrent";

// An empty or unreadable text, including digits beyond the int range, gives 1 and leaves *found as
// it was.
int pageNumber(const QString &text, bool *found)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return 1;
    *found = true;
    return value;
}

QString readPageLink(QStringView page, AddressKind kind)
{
    if (kind == AddressKind::SearchResult) {
        static const Pattern &pager = Pattern::cached(u"(page-cur.*?)</div>");
        static const Pattern &link = Pattern::cached(u"page-cur.*?href=\"(.*?)\"");
        // The pager block from the current-page marker to its </div> is cut out first, so the link
        // taken is the first href after the marker within that block.
        return collectFirst(collectFirst(page, pager, u"$1"), link, u"$1");
    }
    if (page.contains(DanaiMarker)) {
        static const Pattern &pager = Pattern::cached(u"(danaiPageCurrent.*?)</div>");
        static const Pattern &link = Pattern::cached(u"danaiPageCurrent.*?href=\"(.*?)\"");
        return collectFirst(collectFirst(page, pager, u"$1"), link, u"$1");
    }
    static const Pattern &link = Pattern::cached(u"class=\"current\"  href=\"(.*?)\"");
    return collectFirst(page, link, u"$1");
}

// Replaces the digits after every occurrence of key (at least one digit) by number.
QString replaceNumberAfter(QStringView text, QStringView key, int number)
{
    const QString replacement = QString::number(number);
    QString out;
    out.reserve(text.size() + 8);
    qsizetype from = 0;
    qsizetype copied = 0;
    while (true) {
        const qsizetype at = text.indexOf(key, from);
        if (at < 0)
            break;
        qsizetype end = at + key.size();
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        // A key followed by no digit is not replaced; the search resumes one character later. For
        // "x/sale-3.html?sale-", key "sale-" and number 7, the result is "x/sale-7.html?sale-".
        if (end == at + key.size()) {
            from = at + 1;
            continue;
        }
        out += text.mid(copied, at + key.size() - copied);
        out += replacement;
        copied = from = end;
    }
    out += text.mid(copied);
    return out;
}

} // namespace

PageNumbers ReadPageNumbers(QStringView page, AddressKind kind)
{
    PageNumbers numbers;
    try {
        const Pattern *current = nullptr;
        const Pattern *count = nullptr;
        if (kind == AddressKind::SearchResult) {
            static const Pattern &searchCurrent = Pattern::cached(u"page-cur\">(\\d+)<");
            static const Pattern &searchCount = Pattern::cached(u"data-max=\"(\\d+)\"");
            current = &searchCurrent;
            count = &searchCount;
        } else if (page.contains(DanaiMarker)) {
            static const Pattern &danaiCurrent = Pattern::cached(u"danaiPageCurrent.*?>(\\d+)<");
            static const Pattern &danaiCount = Pattern::cached(u"条<span class=\"orange\">(\\d+)<");
            current = &danaiCurrent;
            count = &danaiCount;
        } else {
            static const Pattern &shopCurrent = Pattern::cached(u"class=\"current\".*?>(\\d+)<");
            static const Pattern &shopCount = Pattern::cached(u"\"page-count\">(\\d+)<");
            current = &shopCurrent;
            count = &shopCount;
        }
        bool currentFound = false;
        bool countFound = false;
        // Every match of a pager pattern is joined before the number is read, as the list pages have always been
        // read: a pager shown twice reads as its digits twice (and so as no usable number when that overflows).
        numbers.currentPage = pageNumber(RegexCollect(page, *current, u"$1"), &currentFound);
        numbers.pageCount = pageNumber(RegexCollect(page, *count, u"$1"), &countFound);
        numbers.found = currentFound && countFound;
    } catch (const PatternError &e) {
        numbers = PageNumbers{};
        numbers.ok = false;
        numbers.error = u"读取页码失败: "_s + e.message();
    }
    return numbers;
}

PageRangeResult PageRange(int currentPage, int pageCount, const PageRangeOptions &givenOptions)
{
    // Only an upper bound is applied; numbers at or below zero pass through unchanged.
    const auto bounded = [](int number) { return std::min(number, MaxPageNumber); };
    currentPage = bounded(currentPage);
    pageCount = bounded(pageCount);
    PageRangeOptions options = givenOptions;
    options.startPage = bounded(options.startPage);
    options.endPage = bounded(options.endPage);

    PageRangeResult range;
    range.currentPage = currentPage;
    if (options.singlePage) {
        range.pageCount = range.firstPage = range.lastPage = currentPage;
    } else {
        range.pageCount = pageCount;
        range.firstPage = std::max(options.startPage, currentPage);
        range.lastPage = std::min(options.endPage, pageCount);
    }
    range.valid = range.lastPage >= range.firstPage;
    range.storeEnteredPage = options.singlePage || currentPage >= options.startPage;
    // For current 3, count 10 and pages 1 to 5 the range is 3 to 5, the entered page is stored and
    // pages 4 and 5 are claimed. With current 1 and pages 4 to 4 the range is the single page 4;
    // that is not the entered page, so it still needs a worker.
    range.needsOtherPages =
        range.valid && !options.singlePage &&
        (range.firstPage < range.lastPage || (currentPage < options.startPage && range.lastPage == range.firstPage));
    if (range.needsOtherPages) {
        // When the entered page lies before the range it was not stored and every page of the range remains;
        // otherwise it was page firstPage.
        range.firstToClaim = options.startPage > currentPage ? range.firstPage : range.firstPage + 1;
        range.lastToClaim = range.lastPage;
    } else {
        // Nothing to claim: firstToClaim one past lastToClaim makes remainingPages zero.
        range.firstToClaim = range.lastPage + 1;
        range.lastToClaim = range.lastPage;
    }
    // Claims add one before use, so starting one below firstToClaim makes the first claim
    // firstToClaim; in the first example it starts at 3 and hands out 4 and 5.
    range.nextPageStart = range.firstToClaim - 1;
    return range;
}

QString SlashBeforeQuery(QStringView link)
{
    const qsizetype query = link.indexOf(u'?');
    // A "?" at index 0 also becomes "/?"; "list?a=1" becomes "list/?a=1", while "list/?a=1" stays.
    if (query < 0 || (query > 0 && link[query - 1] == u'/'))
        return link.toString();
    return link.toString().replace(u'?', u"/?"_s);
}

QString KeywordBlanksToPlus(QStringView link)
{
    static constexpr QStringView key = u"&keywords=";
    bool blank = false;
    qsizetype from = 0;
    // The scan stops at the first keywords value holding a blank; a value with no "&" after it
    // ends the scan unchecked. Once one blank is found, blanks everywhere in the link are
    // replaced.
    while (!blank) {
        const qsizetype at = link.indexOf(key, from);
        if (at < 0)
            break;
        const qsizetype end = link.indexOf(u'&', at + key.size());
        if (end < 0)
            break;
        blank = link.mid(at + key.size(), end - at - key.size()).contains(u' ');
        from = end + 1;
    }
    QString out = link.toString();
    if (blank)
        out.replace(u' ', u'+');
    return out;
}

PageLinkResult ReadPageLink(QStringView page, AddressKind kind)
{
    PageLinkResult result;
    try {
        QString link = readPageLink(page, kind);
        if (link.isEmpty()) {
            result.error = u"读取下一页链接失败"_s;
            return result;
        }
        // Search-result links are only normalised; shop links get the slash and blank fix-ups
        // first.
        if (kind != AddressKind::SearchResult)
            link = KeywordBlanksToPlus(SlashBeforeQuery(link));
        result.link = NormalizeAddress(link);
        result.ok = true;
    } catch (const PatternError &e) {
        result.error = u"读取下一页链接失败: "_s + e.message();
    }
    return result;
}

QString PageAddress(QStringView pageLinkTemplate, AddressKind kind, int pageNo)
{
    // With a shop template ending "sale-1.html" and pageNo 5, the result ends "sale-5.html".
    return replaceNumberAfter(pageLinkTemplate, kind == AddressKind::SearchResult ? u"beginPage=" : u"sale-", pageNo);
}

namespace {

QString findSupplyPage(QStringView page)
{
    static const Pattern &supply = Pattern::cached(u"data-page-type=\"gy\".*?href=\"(.*?)\"");
    return collectFirst(page, supply, u"$1");
}

} // namespace

QString FindSupplyPage(QStringView page)
{
    try {
        return findSupplyPage(page);
    } catch (const PatternError &) {
        return {};
    }
}

SupplyRedirect ShopAddressRedirect(QStringView page)
{
    static const QString failure = u"将“店铺地址”跳转到“供应产品”页面失败，可能当前地址的页面没有“供应产品”的链接，"
                                   u"请手动打开“供应产品”的页面，输入地址再下载。"_s;
    SupplyRedirect redirect;
    try {
        redirect.address = findSupplyPage(page);
        redirect.ok = !redirect.address.isEmpty();
        if (!redirect.ok)
            redirect.error = failure;
    } catch (const PatternError &e) {
        // The user message is kept and the engine's reason is added on its own line.
        redirect.error = failure + u"\r\n"_s + e.message();
    }
    return redirect;
}

} // namespace rs
