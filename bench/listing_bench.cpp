/*
 * Measures list-page reading. A synthetic page in one of three product markup layouts is encoded
 * to GBK, decoded and parsed into products. The first-page benchmark adds pager reading and page
 * address building, and a third benchmark classifies four sample addresses. kindOf reads layout 0
 * as a search result and the others as an offer list, so the markup and the kind given to the
 * parsers stay matched.
 */
#include "foundation/text/gbk.h"
#include "listing/addressclassifier.h"
#include "listing/listentry.h"
#include "listing/listpage.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// About the size of a real list page: a head with styles and scripts, navigation, 40 products with picture,
// price and shop blocks, and the pager.
QString filler(int blocks)
{
    QString text;
    // Every block carries its index in several places, so no two blocks are identical text.
    for (int i = 0; i < blocks; ++i)
        text += u"<div class=\"mod-%1\"><span class=\"label\">物流 快递 价格 ￥ 35.00 成交 %1 笔</span>"
                u"<script type=\"text/javascript\">var cfg%1 = {\"id\":%1,\"name\":\"模块\",\"lazy\":true};</script>"
                u"<img src=\"http://img.example.test/%1.jpg\" alt=\"图片\"></div>\r\n"_s.arg(i);
    return text;
}

QString productBlock(int layout, int i)
{
    // The offer number is zero-padded to seven digits: i = 5 gives 520000000005 in the link.
    const QString link = u"http://detail.1688.com/offer/52000%1.html"_s.arg(i, 7, 10, QChar(u'0'));
    // The title holds an escaped ampersand and mixed scripts, and appears both in the title
    // attribute and as link text.
    const QString title = u"2014夏季新款 韩版 雪纺 连衣裙 &amp; 短裙 %1号 ガールズ"_s.arg(i);
    const QString picture = u"<div class=\"image\"><a href=\"%1\" target=\"_blank\"><img src=\"http://img.example.test/"
                            u"p%2.jpg\" alt=\"%3\"></a></div>\r\n"_s.arg(link)
                                .arg(i)
                                .arg(title);
    const QString price = u"<div class=\"price\"><em>￥</em>45.00 起批 2 件</div>"
                          u"<div class=\"company\"><a href=\"http://shop%1.1688.com/\">鸿达服饰</a></div>\r\n"_s.arg(i);
    // The layouts differ in the element around the link and in attribute order; layout 2 puts
    // title before href. Any value other than 0 or 1 takes the default branch.
    switch (layout) {
    case 0:
        return u"<li>"_s + picture + u"<h3 class=\"summary\"><a href=\""_s + link +
               u"\" onmousedown=\"track(this,'pos=%1')\" target=\"_blank\" title=\""_s.arg(i) + title + u"\">"_s +
               title + u"</a></h3>"_s + price + u"</li>\r\n"_s;
    case 1:
        return u"<li>"_s + picture + u"<div class=\"title\"><a href=\""_s + link + u"\" target=\"_blank\" title=\""_s +
               title + u"\">"_s + title + u"</a></div>"_s + price + u"</li>\r\n"_s;
    default:
        return u"<li>"_s + picture + u"<div class=\"textBd\"><a title=\""_s + title + u"\" href=\""_s + link +
               u"\" target=\"_blank\">"_s + title + u"</a></div>"_s + price + u"</li>\r\n"_s;
    }
}

QString listPage(int layout)
{
    // The 40 products sit after 400 filler blocks and before 150 more, so the parsers must pass
    // over much unrelated markup.
    QString page = u"<!DOCTYPE html><html><head><meta charset=\"gbk\"><title>列表</title>\r\n"_s + filler(250) +
                   u"</head><body>\r\n"_s + filler(150);
    page += layout == 0 ? u"<ul class=\"sm-offer-list\">\r\n"_s : u"<div class=\"offer-list-main\"><ul>\r\n"_s;
    for (int i = 0; i < 40; ++i)
        page += productBlock(layout, i);
    page += u"</ul>\r\n"_s;
    // The pager markup matches the kind: page-cur and data-max for layout 0, a current link and
    // page-count otherwise. Both show page 3 of 50.
    if (layout == 0)
        page += u"<div class=\"pager\"><span class=\"page-cur\">3</span><a href=\"http://s.1688.com/selloffer/"
                u"offer_search.htm?keywords=abc&amp;beginPage=4\">4</a></div><i data-max=\"50\"></i>"_s;
    else
        page += u"<div class=\"pager\"><a class=\"current\"  href=\"http://hongda.1688.com/athena/offerlist/"
                u"hongda-sale-3.html\">3</a><em class=\"page-count\">50</em></div>"_s;
    return page + filler(150) + u"</body></html>"_s;
}

rs::AddressKind kindOf(int layout)
{
    return layout == 0 ? rs::AddressKind::SearchResult : rs::AddressKind::OfferList;
}

} // namespace

// One list page as a page worker handles it: GBK to UTF-16, entries and their links and titles.
static void BM_ListPage(benchmark::State &state)
{
    const int layout = static_cast<int>(state.range(0));
    const QByteArray gbk = rs::toGbk(listPage(layout));
    const rs::SiteHosts hosts;
    // This keeps the count from the last iteration for the check after the loop. Any count but 40
    // marks the run as an error, although the timing is already recorded.
    qsizetype products = 0;
    for (auto _ : state) {
        // Decoding from GBK happens inside each iteration, so it is part of the measured time.
        const rs::ListPageProducts page = rs::ReadListPage(rs::fromGbk(gbk), kindOf(layout), false, hosts);
        products = page.products.size();
        benchmark::DoNotOptimize(page);
    }
    if (products != 40)
        state.SkipWithError("wrong number of products");
    // One item is one page. The label gives the GBK size in KiB, rounded down.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * gbk.size());
    state.SetLabel(QStringLiteral("%1 KiB page, items = pages").arg(gbk.size() / 1024).toStdString());
}
BENCHMARK(BM_ListPage)->Arg(0)->Arg(1)->Arg(2);

// The first page: pager numbers, range and page link on top of the entries.
static void BM_FirstListPage(benchmark::State &state)
{
    const int layout = static_cast<int>(state.range(0));
    const QString page = listPage(layout);
    const rs::SiteHosts hosts;
    for (auto _ : state) {
        const rs::PageNumbers numbers = rs::ReadPageNumbers(page, kindOf(layout));
        // Unlike BM_ListPage, the page is already a QString, so no GBK decoding is timed. The last
        // page of the computed range feeds PageAddress.
        const rs::PageRangeResult range = rs::PageRange(numbers.currentPage, numbers.pageCount, {});
        const rs::PageLinkResult link = rs::ReadPageLink(page, kindOf(layout));
        benchmark::DoNotOptimize(rs::PageAddress(link.link, kindOf(layout), range.lastPage));
        benchmark::DoNotOptimize(rs::ReadListPage(page, kindOf(layout), false, hosts));
    }
    state.SetItemsProcessed(state.iterations());
}
// Only layouts 0 and 1 are measured here.
BENCHMARK(BM_FirstListPage)->Arg(0)->Arg(1);

static void BM_ClassifyAddress(benchmark::State &state)
{
    const rs::SiteHosts hosts;
    const QString addresses[] = {u"http://detail.1688.com/offer/520000000001.html"_s,
                                 u"http://hongda.1688.com/athena/offerlist/hongda-sale-2.html"_s,
                                 u"http://s.1688.com/selloffer/offer_search.htm?keywords=abc"_s,
                                 u"http://hongda.1688.com/"_s};
    for (auto _ : state)
        for (const QString &address : addresses)
            benchmark::DoNotOptimize(rs::ClassifyAddress(address, hosts));
    // Each iteration classifies all four addresses, so items are four per iteration.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ClassifyAddress);

BENCHMARK_MAIN();
