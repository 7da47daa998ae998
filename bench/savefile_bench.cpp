/*
 * Measures writing products to the save file: formatting one typical record as a row, and pushing
 * many rows through a SaveFileWriter. The writer runs on RunThreads and reports written ids
 * through a callback. Each write iteration reopens the file in Replace mode. It then waits for the
 * threads before checking that every row was reported.
 */
#include "product/parser/productrecord.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefilewriter.h"
#include "run/rungate.h"
#include "run/runthreads.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A product as a typical page gives it: a description of some kilobytes, a few dozen SKU combinations.
rs::ProductRecord typicalRecord(int id)
{
    rs::ProductRecord r;
    r.RowId = id;
    r.Link = u"http://detail.example/offer/%1.html"_s.arg(id);
    r.OfferId = QString::number(id);
    r.RowTitle = u"2024新款 韩版 宽松 \"\"纯棉\"\" 短袖T恤 男女同款"_s;
    r.TaobaoCategoryId = u"50000436"_s;
    r.Province = u"浙江"_s;
    r.City = u"杭州"_s;
    r.PriceText = u"25.8"_s;
    r.Quantity = u"999"_s;
    r.Invoice = u"0"_s;
    r.Warranty = u"1"_s;
    // Repeated fields give the record its size: 60 description paragraphs and 30 SKU entries.
    r.Description = u"<p><img src=\"\"FILE:///images/desc/1.jpg\"\" /></p>"_s.repeated(60);
    r.PropertyText = u"20000:3275069;20021:105255;1627207:28320;1627207:28341;"_s;
    r.NewImages = u"0f1e2d3c4b5a69788796a5b4c3d2e1f0:1:0:|;"_s.repeated(5);
    r.SkuText = u"25.8:100::1627207:28320;20509:28314;"_s.repeated(30);
    r.SkuAliases = u"1627207:28320:白色;"_s.repeated(6);
    return r;
}

void BM_FormatProductRow(benchmark::State &state)
{
    const rs::ProductRecord record = typicalRecord(1);
    const rs::ProductRowOptions options = rs::ProductRowOptions::fromSettings(0, rs::UserDefineOptions{}, true);
    qint64 bytes = 0;
    for (auto _ : state) {
        QString row = rs::FormatProductRow(record, options);
        // Bytes are counted as UTF-16, two per character of the formatted row.
        bytes += row.size() * 2;
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_FormatProductRow);

// Rows handed to the writer and on the disk (synced) when it ends: formatting, buffering, encoding, writing.
void BM_WriteRows(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const rs::ProductRowOptions options = rs::ProductRowOptions::fromSettings(0, rs::UserDefineOptions{}, true);
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        auto opened =
            rs::SaveFile::open(dir.filePath(u"bench.csv"_s), rs::SaveFileMode::Replace, rs::SaveFileLayout::V5);
        if (!opened.file) {
            state.SkipWithError("save file not opened");
            return;
        }
        qint64 written = 0;
        rs::RunGate gate;
        rs::RunThreads threads(gate);
        // The callback adds the number of ids in each report; the second member is left empty.
        rs::SaveFileWriter writer(std::move(opened.file),
                                  {[&written](const QList<qint64> &ids) { written += ids.size(); }, {}});
        writer.start(threads);
        for (int i = 0; i < rows; ++i) {
            // Formatting each row is inside the timed loop, and each row carries its index as its
            // id.
            rs::PendingRow row{i, rs::FormatProductRow(typicalRecord(i), options)};
            bytes += row.Text.size() * 2;
            // The append result is discarded, so a lost row shows only in the count check after
            // the wait.
            static_cast<void>(writer.append(std::move(row)));
        }
        // Input is closed first, so the writer can finish; after the wait, written holds the final
        // count.
        writer.closeInput();
        threads.wait();
        // A shortfall marks the run as an error without leaving the loop.
        if (written != rows)
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
