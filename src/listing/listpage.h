#pragma once

#include "foundation/text/addresskind.h"

#include <QString>
#include <QStringView>

namespace rs {

// The pager of a list page. A number the page does not show reads as 1, so a list without a pager is page 1 of 1;
// found tells whether both numbers were on the page. ok is false only when the page could not be searched (a
// pattern ran past the engine's limits), with the reason in error.
struct PageNumbers
{
    int currentPage = 1;
    int pageCount = 1;
    bool found = false;
    bool ok = true;
    QString error;
};

// Reads CurrentPage and PageCount from the first list page; the pager differs for search results, the "danai"
// shop pager and the standard shop pager. The first pager of the page counts.
PageNumbers ReadPageNumbers(QStringView page, AddressKind kind);

// The list run's page options: single-page mode, and the page interval of the options.
struct PageRangeOptions
{
    bool singlePage = false;
    int startPage = 1;
    int endPage = 100000;
};

// The pages a list run reads, derived from the entered page's pager and the options.
struct PageRangeResult
{
    int currentPage = 1;
    int pageCount = 1;
    int firstPage = 1;
    int lastPage = 1;
    // False when the interval is empty (lastPage < firstPage): the run stops with the range error.
    bool valid = true;
    // The entered page lies inside the range and its products are stored by the first worker.
    bool storeEnteredPage = true;
    // Pages beyond the entered one are read: the page-link template is needed and page workers start.
    bool needsOtherPages = false;
    // The pages left to the page workers (empty when firstToClaim > lastToClaim), and the claim counter's start
    // value: each claim adds one before use.
    int firstToClaim = 1;
    int lastToClaim = 0;
    int nextPageStart = 0;

    int remainingPages() const { return lastToClaim >= firstToClaim ? lastToClaim - firstToClaim + 1 : 0; }
};

// Page numbers above this count as this. Pages and settings.ini may name any number up to the int limit; held below
// it, the run can count one page past the last with every worker without leaving the int range.
inline constexpr int MaxPageNumber = 1'000'000'000;

// Single-page mode reads only the entered page; otherwise the range is max(startPage, currentPage) to
// min(endPage, pageCount), each number first held to MaxPageNumber.
PageRangeResult PageRange(int currentPage, int pageCount, const PageRangeOptions &options);

// The link to the other pages of a list, taken from the first page's pager. For shop lists the link is fixed up by
// SlashBeforeQuery and KeywordBlanksToPlus; every link then goes through NormalizeAddress. A pager without a link
// gives ok false and the error "读取下一页链接失败".
struct PageLinkResult
{
    QString link;
    bool ok = false;
    QString error;
};

PageLinkResult ReadPageLink(QStringView page, AddressKind kind);

// When the character before the first "?" is not "/", every "?" of the link becomes "/?".
QString SlashBeforeQuery(QStringView link);
// When a keywords parameter ("&keywords=" up to the next "&") holds a blank, every blank of the link becomes "+".
QString KeywordBlanksToPlus(QStringView link);

// The address of page pageNo: the number after "beginPage=" (search results) or after "sale-" (shop lists) is
// replaced, at every place it stands. A template without one is returned unchanged.
QString PageAddress(QStringView pageLinkTemplate, AddressKind kind, int pageNo);

// The link of the shop's "供应产品" (offers) page in its navigation, as written on the page; empty without one.
QString FindSupplyPage(QStringView page);

// The redirect of a shop home page to its offers page. The address is the link as found (not normalised); without
// a link ok is false and error holds the message for the user.
struct SupplyRedirect
{
    QString address;
    bool ok = false;
    QString error;
};

SupplyRedirect ShopAddressRedirect(QStringView page);

} // namespace rs
