/*
 * Times conversion between QString and GBK bytes on a repeated HTML line, at page sizes of about
 * 60 and 60 K characters.
 */
#include "foundation/text/gbk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

static QString samplePage(qsizetype size)
{
    const QString piece = u"<div class=\"title\">韩版女装连衣裙 夏季新款 T恤</div>\r\n"_s;
    QString page;
    // Only whole pieces are appended, so the page can exceed the requested size by up to one piece
    // less a character.
    while (page.size() < size)
        page += piece;
    return page;
}

static void BM_ToGbk(benchmark::State &state)
{
    const QString page = samplePage(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::toGbk(page));
    // Input bytes are counted as UTF-16, two per character.
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}
BENCHMARK(BM_ToGbk)->Arg(60)->Arg(60 * 1024);

static void BM_FromGbk(benchmark::State &state)
{
    const QByteArray gbk = rs::toGbk(samplePage(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::fromGbk(gbk));
    state.SetBytesProcessed(state.iterations() * gbk.size());
}
BENCHMARK(BM_FromGbk)->Arg(60)->Arg(60 * 1024);

BENCHMARK_MAIN();
