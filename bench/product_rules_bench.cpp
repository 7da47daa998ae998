/*
 * Measures two product rules: building SKU texts from a page with 4 or 48 combinations behind 40 K
 * characters of filler, and replacing words in a title with 3 or 100 extra search words.
 */
#include "product/rules/saleattributes.h"
#include "product/rules/titlerules.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// A product page of some tens of kilobytes with its sale values and a combination block of the given size.
static QString productPage(int combinations)
{
    QString page = u"<html><head><title>韩版女装连衣裙</title></head><body>\n"_s;
    const QString filler = u"<div class=\"de-line\"><span>材质</span><span>棉</span></div>\r\n"_s;
    while (page.size() < 40 * 1024)
        page += filler;
    for (int i = 0; i < 8; ++i)
        page += u"<li data-value=\"1627207:%1\"><span>颜色%1</span></li>\n"_s.arg(28320 + i);
    page += u"<script>var d = {\"valItemInfo\":{\"skuMap\":{"_s;
    // The (i%6, i%8) pairs repeat after 24, so with 48 entries each key appears twice; with 4
    // every key differs.
    for (int i = 0; i < combinations; ++i) {
        if (i > 0)
            page += u',';
        page += u"\"20509:%1;1627207:%2;\":{\"price\":\"%3.50\",\"stock\":\"%4\"}"_s.arg(28314 + i % 6)
                    .arg(28320 + i % 8)
                    .arg(10 + i)
                    .arg(100 + i);
    }
    page += u"}}};</script></body></html>"_s;
    return page;
}

static void BM_BuildSkuTexts(benchmark::State &state)
{
    const QString page = productPage(static_cast<int>(state.range(0)));
    const QString link = u"http://detail.example/offer/4321.html"_s;
    rs::PriceRule price;
    price.PriceOperate = 3;
    price.PriceOperate1 = 3;
    price.NormalPrice = rs::Currency::fromUnits(15000);
    rs::QuantityRule quantity;
    quantity.NumberOperate = 2;
    quantity.NormalNumber = 20;
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::BuildSkuTexts(page, link, true, price, quantity));
}
BENCHMARK(BM_BuildSkuTexts)->Arg(4)->Arg(48);

static void BM_ReplaceTitleChars(benchmark::State &state)
{
    const QString title = u"2024夏季新款韩版代销秒杀女装连衣裙 聚划算 淘金币 包邮"_s;
    QStringList find;
    QStringList replacement;
    // The generated words never occur in the title. Only the three appended words do, and these
    // give find three more entries than replacement.
    for (int i = 0; i < state.range(0); ++i) {
        find.append(u"词%1"_s.arg(i));
        replacement.append(u"替%1"_s.arg(i));
    }
    find.append({u"代销"_s, u"秒杀"_s, u"聚划算"_s});
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::ReplaceTitleChars(QStringView(title), find, replacement));
}
BENCHMARK(BM_ReplaceTitleChars)->Arg(3)->Arg(100);

BENCHMARK_MAIN();
