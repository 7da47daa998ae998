/*
 * Measures picture handling in a product description: collecting picture candidates through a
 * filter, and also rewriting each candidate to a local path. The generated description spreads 40
 * picture addresses in three markup forms between styled filler, so the search must pass over text
 * to find them.
 */
#include "media/descpictures.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A description of about 100 KB with 40 pictures: 20 loose tags, 10 inside links, 5 background attributes, 5
// repeats, between blocks of styled text.
QString description()
{
    const QString filler =
        u"<p style=\"margin:0;padding:0;font-size:14px;color:#333\"><span>纯棉面料，舒适透气，做工精细。</span>"
        "<span>Soft cotton fabric, breathable and comfortable to wear all day.</span></p>"_s;
    QString html;
    for (int i = 0; i < 40; ++i) {
        const QString address =
            u"http://img0%1.taobaocdn.com/bao/uploaded/i%2/T1x%3.jpg"_s.arg(i % 4).arg(i).arg(i % 35);
        // i%8==1 selects indices 1, 9, 17, 25 and 33 for links, and i%8==5 selects 5, 13, 21, 29
        // and 37 for backgrounds. The other 30 are plain tags.
        if (i % 8 == 1)
            html += u"<a href=\"http://shop.example.com/item%1\" target=\"_blank\"><img src=\"%2\" /></a>"_s.arg(i).arg(
                address);
        else if (i % 8 == 5)
            html += u"<table><tr><td background=\"%1\" width=\"750\"></td></tr></table>"_s.arg(address);
        else
            html += u"<img align=\"absmiddle\" src=\"%1\" />"_s.arg(address);
        // Filler grows the text to (i+1)*1280 characters after each picture, about 51200
        // characters in all, or about 100 KB as UTF-16.
        while (html.size() < (i + 1) * 1280)
            html += filler;
    }
    return html;
}

void BM_DescriptionPictures(benchmark::State &state)
{
    const QString source = description();
    rs::DownloadFilter filter;
    filter.range.ali = 3;
    const rs::SiteHosts sites;
    for (auto _ : state) {
        // rewriteAddress changes text in place. Copying the source each iteration keeps later
        // iterations from searching already rewritten text.
        QString text = source;
        const QStringList lines = rs::SelectCandidates(text, filter, sites);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString candidate = lines[i].trimmed();
            rs::rewriteAddress(text, candidate, rs::pictureAddress(candidate),
                               u"/home/user/desc/12345/T1x%1.jpg"_s.arg(i));
        }
        benchmark::DoNotOptimize(text);
    }
    // The source size in UTF-16 bytes is reported as a plain counter, not as a rate.
    state.counters["bytes"] = double(source.size() * 2);
}
BENCHMARK(BM_DescriptionPictures)->Unit(benchmark::kMillisecond);

// The candidates alone: collected, filtered and without repeats.
void BM_DescriptionCandidates(benchmark::State &state)
{
    const QString source = description();
    rs::DownloadFilter filter;
    filter.range.ali = 3;
    const rs::SiteHosts sites;
    for (auto _ : state)
        benchmark::DoNotOptimize(rs::SelectCandidates(source, filter, sites));
}
BENCHMARK(BM_DescriptionCandidates)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
