/*
 * Benchmarks text helpers over synthetic product pages: byte replacement in a GBK-encoded page,
 * title cleaning in two modes, and regex collection with a precompiled pattern against one passed
 * as text. productPage builds the shared input once per benchmark, outside the timed loop, so only
 * the helper under test is timed. Each BENCHMARK_CAPTURE binds a pattern or title and a mode to
 * one generic body, giving one named case per combination.
 */
#include "foundation/text/cleantext.h"
#include "foundation/text/gbk.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A product page of about the given size: markup, Chinese text, attribute cells, one title.
QString productPage(qsizetype size)
{
    QString page = u"<html><head><title>2024夏季新款韩版女装连衣裙 - 阿里巴巴</title></head><body>\r\n"
                   u"<h1 class=\"d-title\">2024夏季新款韩版女装雪纺连衣裙 中长款 &amp; 修身显瘦</h1>\r\n"_s;
    const QString block =
        u"<div class=\"obj-content\"><table><tr><td class=\"de-feature\">颜色</td><td class=\"de-value\">"
        u"红色 白色 黑色</td></tr>\r\n<tr><td class=\"de-feature\">尺码</td><td class=\"de-value\">S M L XL</td>"
        u"</tr></table></div>\r\n<p style=\"margin:0 auto;\">面料舒适，做工精细，版型修身，适合多种场合穿着。"
        u"<a href=\"http://detail.example/offer/12345.html\" target=\"_blank\">查看详情</a></p>\r\n"_s;
    // Whole blocks are appended until the size is reached, so the page overshoots the request by
    // up to one block plus the closing tags.
    while (page.size() < size)
        page += block;
    page += u"</body></html>"_s;
    return page;
}

void BM_ReplaceAll_Page(benchmark::State &state, QByteArray pattern, rs::CaseRule rule)
{
    // The 920 K-character page is encoded once before timing; left() caps the GBK bytes at 1 MB
    // however much the encoding grows them, so every case scans the same input.
    const QByteArray page = rs::toGbk(productPage(920 * 1024)).left(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::ReplaceAll(page, pattern, "<x", rule));
    state.SetBytesProcessed(state.iterations() * page.size());
    // The real size is recorded because the cap can leave the page shorter than 1 MB.
    state.counters["bytes"] = static_cast<double>(page.size());
}
// Rare or absent patterns ("颜色" is frequent) over a 1 MB GBK page; "<" and the letters are frequent bytes there.
BENCHMARK_CAPTURE(BM_ReplaceAll_Page, caseFreeImg, QByteArray("<IMG"), rs::CaseRule::AsciiCaseFree);
BENCHMARK_CAPTURE(BM_ReplaceAll_Page, caseFreeTitle, QByteArray("<h1 class"), rs::CaseRule::AsciiCaseFree);
BENCHMARK_CAPTURE(BM_ReplaceAll_Page, exactEntity, QByteArray("&amp;"), rs::CaseRule::Exact);
BENCHMARK_CAPTURE(BM_ReplaceAll_Page, chineseWord, rs::toGbk(u"淘宝"), rs::CaseRule::AsciiCaseFree);
BENCHMARK_CAPTURE(BM_ReplaceAll_Page, frequentWord, rs::toGbk(u"颜色"), rs::CaseRule::AsciiCaseFree);

void BM_CleanText(benchmark::State &state, QString title, rs::CleanMode mode)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::CleanText(title, mode));
}
BENCHMARK_CAPTURE(BM_CleanText, plainStore,
                  u"2024夏季新款韩版女装雪纺连衣裙 中长款修身显瘦 气质淑女裙子 包邮 - 淘宝网 批发 XL码"_s,
                  rs::CleanMode::StoreForm);
BENCHMARK_CAPTURE(BM_CleanText, entitiesOutput,
                  u"2024夏季新款韩版女装&amp;雪纺连衣裙&nbsp;中长款 &quot;修身&quot; j30AC 气质 &#20013; 包邮 XL码"_s,
                  rs::CleanMode::OutputForm);

// The pattern is compiled once through the cache before timing; comparing this with
// BM_RegexCollect_ByText, which hands over the pattern text on every call, shows the cost of that
// per-call handling.
void BM_RegexCollect(benchmark::State &state, QString pattern, rs::CollectOptions options)
{
    const QString page = productPage(60 * 1024);
    const rs::Pattern &compiled = rs::Pattern::cached(pattern);
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::RegexCollect(page, compiled, u"$1", options));
    // QString::size() counts UTF-16 code units of two bytes each, so doubling it gives the bytes
    // of memory scanned per iteration.
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK_CAPTURE(BM_RegexCollect, features, u"<td class=\"de-feature\">(.*?)</td>"_s,
                  rs::CollectOption::SeparateLines);
BENCHMARK_CAPTURE(BM_RegexCollect, title, u"<h1 class=\"d-title\">(.*?)</h1>"_s,
                  rs::CollectOptions(rs::CollectOption::FirstOnly));
// No element of the generated page has this class, so this case times a full scan that never
// matches.
BENCHMARK_CAPTURE(BM_RegexCollect, absent, u"<div class=\"mod-detail-price\">(.*?)</div>"_s,
                  rs::CollectOption::SeparateLines);

void BM_RegexCollect_ByText(benchmark::State &state)
{
    const QString page = productPage(60 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rs::RegexCollect(page, u"<td class=\"de-feature\">(.*?)</td>", u"$1", rs::CollectOption::SeparateLines));
}
BENCHMARK(BM_RegexCollect_ByText);

} // namespace

BENCHMARK_MAIN();
