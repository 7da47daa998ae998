#pragma once

#include "foundation/settings/sitehosts.h"
#include "foundation/text/addresskind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace rs {

// Where a list page keeps its product anchors.
enum class ListLayout {
    SearchSummary, // search results: anchors inside <h3 class="summary">
    AllAnchors,    // a shop page in single-page mode: every anchor of the page
    TextBoxTitle,  // shop list: <div class="textBox textTitle">, title before href
    OfferListMain, // shop list: <div class="title"> inside the "offer-list-main" list, href before title
    TextBd,        // shop list: <div class="textBd">, title before href
};

// The product entries of a list page, one line each: href="<link>" title="<title>". Anchors without a title
// attribute (or with href and title in the other order than the layout uses) give no line. ok is false only when
// the page could not be searched, with the reason in error.
struct ListEntriesResult
{
    QStringList lines;
    ListLayout layout = ListLayout::OfferListMain;
    bool ok = true;
    QString error;
};

ListEntriesResult ListEntries(QStringView page, AddressKind kind, bool singlePage);

// One entry line read: the link without tracking prefixes, normalised; the title as stored (tags stripped, cleaned,
// "待定" when the page gives none). An entry whose link is no product page has isProduct false and is skipped.
struct ListEntry
{
    bool isProduct = false;
    QString link;
    QString title;
    QString error;
};

inline constexpr QStringView UndecidedTitle = u"待定";

ListEntry ParseEntry(QStringView line, const SiteHosts &hosts);

// ListEntries and ParseEntry together: the products of one list page, in page order, and the number of entries
// skipped because they were no product pages.
struct ListPageProducts
{
    QList<ListEntry> products;
    int skipped = 0;
    ListLayout layout = ListLayout::OfferListMain;
    bool ok = true;
    QString error;
};

ListPageProducts ReadListPage(QStringView page, AddressKind kind, bool singlePage, const SiteHosts &hosts);

} // namespace rs
