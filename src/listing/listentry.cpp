/*
 * Turns the HTML of a product list page into product links and titles. ListEntries picks the
 * layout from the address kind and the page's markers, joins the blocks that hold product anchors,
 * cuts out each opening <a> tag and rewrites it as a line href="…" title="…". ParseEntry reads
 * that line back, strips redirect prefixes, normalises the link and keeps it only if
 * IsProductAddress accepts it. ReadListPage runs both and turns any PatternError into a failed
 * result with no products.
 */
#include "listing/listentry.h"

#include "foundation/text/address.h"
#include "foundation/text/cleantext.h"
#include "foundation/text/pattern.h"
#include "listing/addressclassifier.h"
#include "listing/listcollect.h"

using namespace Qt::StringLiterals;

namespace rs {

using listing_detail::collectFirst;
using listing_detail::collectPieces;

namespace {

// Each pattern captures both attributes of one anchor in a fixed order; the templates used with
// TitleThenHref swap the captures back so every line has href first.
constexpr QStringView HrefThenTitle = u"<a.*?href=\"(.+?)\".*?title=\"(.+?)\"";
constexpr QStringView TitleThenHref = u"<a.*?title=\"(.+?)\".*?href=\"(.+?)\"";

// Each anchor is searched on its own, so that an anchor without a title never lends its link to the title of the
// next one.
QStringList entryLines(const QStringList &anchors, QStringView pattern, QStringView tmpl)
{
    const Pattern &entry = Pattern::cached(pattern);
    QStringList lines;
    for (const QString &anchor : anchors)
        lines += collectPieces(anchor, entry, tmpl);
    return lines;
}

QStringList anchorsOf(QStringView blocks)
{
    static const Pattern &anchor = Pattern::cached(u"(<a.*?>)");
    return collectPieces(blocks, anchor, u"$1");
}

QString joinedBlocks(QStringView page, const Pattern &pattern)
{
    QString blocks;
    // The captures of all matches are concatenated with no separator.
    pattern.forEachMatch(page, [&](const Match &match) { blocks += match.captured(1); });
    return blocks;
}

QStringList searchEntries(QStringView page)
{
    static const Pattern &summary = Pattern::cached(u"<h3 class=\"summary\">(.*?)</h3>");
    static const Pattern &tracked = Pattern::cached(u"(<a.*?onmousedown.*?>)");
    static const Pattern &plain = Pattern::cached(u"(<a href.*?>)");
    const QString blocks = joinedBlocks(page, summary);
    // Anchors with an onmousedown handler are preferred; plain "<a href" anchors are used only
    // when the summaries hold none.
    QStringList anchors = collectPieces(blocks, tracked, u"$1");
    if (anchors.isEmpty())
        anchors = collectPieces(blocks, plain, u"$1");
    return entryLines(anchors, HrefThenTitle, u"href=\"$1\" title=\"$2\"");
}

QStringList shopListEntries(QStringView page, ListLayout *layout)
{
    // The markers are checked in this order: a page with "textBox textTitle" uses that layout even
    // if it also has textBd blocks, and only a page with neither marker falls to OfferListMain.
    // layout must point to a writable value.
    if (page.contains(u"textBox textTitle")) {
        *layout = ListLayout::TextBoxTitle;
        static const Pattern &box = Pattern::cached(u"textBox textTitle\">(.*?)</div>");
        return entryLines(anchorsOf(joinedBlocks(page, box)), TitleThenHref, u"href=\"$2\" title=\"$1\"");
    }
    if (!page.contains(u"class=\"textBd\"")) {
        *layout = ListLayout::OfferListMain;
        static const Pattern &list = Pattern::cached(u"\"offer-list-main(.*?)</ul>");
        static const Pattern &title = Pattern::cached(u"class=\"title\">(.*?)</div>");
        const QString titles = joinedBlocks(joinedBlocks(page, list), title);
        return entryLines(anchorsOf(titles), HrefThenTitle, u"href=\"$1\" title=\"$2\"");
    }
    *layout = ListLayout::TextBd;
    static const Pattern &text = Pattern::cached(u"<div class=\"textBd\">(.*?)</div>");
    return entryLines(anchorsOf(joinedBlocks(page, text)), TitleThenHref, u"href=\"$2\" title=\"$1\"");
}

QString entryLink(QStringView line, const SiteHosts &hosts)
{
    static const Pattern &href = Pattern::cached(u"href=\"(.+?)\"");
    QString link = collectFirst(line, href, u"$1");
    // Links through a click counter or redirect carry the product address further on.
    const qsizetype detail = link.indexOf(hosts.detailPrefix());
    // A prefix found at 0 already starts the link and -1 means none; only a later position is cut,
    // dropping everything in front of the product address.
    if (detail > 0)
        link.remove(0, detail);
    return NormalizeAddress(link);
}

QString entryTitle(QStringView line)
{
    static const Pattern &titlePattern = Pattern::cached(u"title=\"(.+?)\"");
    const QString collected = collectFirst(line, titlePattern, u"$1");
    if (collected.isEmpty())
        return UndecidedTitle.toString();
    QString title = StripTags(collected.trimmed());
    // A title of blanks or tags only has nothing to show either.
    if (title.isEmpty())
        return UndecidedTitle.toString();
    return title;
}

} // namespace

ListEntriesResult ListEntries(QStringView page, AddressKind kind, bool singlePage)
{
    ListEntriesResult result;
    try {
        // A shop address in single-page mode reads every anchor of the page; every other
        // non-search case goes through the shop list layouts.
        if (kind == AddressKind::SearchResult) {
            result.layout = ListLayout::SearchSummary;
            result.lines = searchEntries(page);
        } else if (kind == AddressKind::Shop && singlePage) {
            result.layout = ListLayout::AllAnchors;
            result.lines = entryLines(anchorsOf(page), HrefThenTitle, u"href=\"$1\" title=\"$2\"");
        } else {
            result.lines = shopListEntries(page, &result.layout);
        }
    } catch (const PatternError &e) {
        // Lines found before the error are dropped, so a failed page never returns a partial list.
        result.lines.clear();
        result.ok = false;
        result.error = u"解析产品列表失败: "_s + e.message();
    }
    return result;
}

ListEntry ParseEntry(QStringView line, const SiteHosts &hosts)
{
    ListEntry entry;
    try {
        entry.link = entryLink(line, hosts);
        // A link that is no product page returns with isProduct false and an empty title, which
        // ReadListPage counts as skipped.
        if (!IsProductAddress(entry.link, hosts))
            return entry;
        entry.title = entryTitle(line);
        entry.isProduct = true;
    } catch (const PatternError &e) {
        entry.isProduct = false;
        entry.error = u"解析产品条目失败: "_s + e.message();
    }
    return entry;
}

ListPageProducts ReadListPage(QStringView page, AddressKind kind, bool singlePage, const SiteHosts &hosts)
{
    ListPageProducts result;
    const ListEntriesResult entries = ListEntries(page, kind, singlePage);
    result.layout = entries.layout;
    if (!entries.ok) {
        result.ok = false;
        result.error = entries.error;
        return result;
    }
    result.products.reserve(entries.lines.size());
    for (const QString &line : entries.lines) {
        ListEntry entry = ParseEntry(line, hosts);
        // One entry failing to parse fails the whole page: products and the skipped count are
        // reset so callers see no partial result.
        if (!entry.error.isEmpty()) {
            result.products.clear();
            result.skipped = 0;
            result.ok = false;
            result.error = entry.error;
            return result;
        }
        if (entry.isProduct)
            result.products.append(std::move(entry));
        else
            ++result.skipped;
    }
    return result;
}

} // namespace rs
