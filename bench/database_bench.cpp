/*
 * Measures the database layer: bulk inserts into baby under different transaction batch sizes, and
 * repeated opening of the category correspondence view over generated catalogue trees. Each
 * benchmark builds its own database in a temporary directory, so the benchmarks share no state.
 * Set-up steps go through must or SkipWithError, so a failed preparation stops the measurement
 * instead of timing a partial table.
 */
#include "foundation/database/datamodule.h"
#include "foundation/database/schema.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The set-up of a measurement must succeed: a benchmark over a half-filled table measures nothing.
static void must(const rs::Result<void> &result)
{
    if (!result)
        qFatal("%s", qPrintable(result.error()));
}

// Inserting 100,000 product links into baby: one prepared statement, one transaction per batch of
// state.range(0) rows, on a fresh database each time.
static void BM_InsertBaby(benchmark::State &state)
{
    constexpr int Rows = 100000;
    // The argument is rows per transaction. With 1000 the loop commits 100 transactions; with
    // 100000 it commits a single one.
    const int batch = int(state.range(0));
    for (auto _ : state) {
        // Creating the file and the tables is left out of the measured time.
        state.PauseTiming();
        QTemporaryDir dir;
        rs::Database db;
        const QString path = dir.filePath(u"DB.MDB"_s);
        if (!rs::CreateDatabase(path).ok() || !db.open(path).ok() || !rs::EnsureTables(db).ok()) {
            state.SkipWithError("cannot prepare the database");
            return;
        }
        state.ResumeTiming();

        const QString sql = u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES(?, ?, ?, ?)"_s;
        // The inner loop stops at Rows even in mid-batch. Each argument used divides 100000
        // evenly, so every batch here is full.
        for (int done = 0; done < Rows;) {
            rs::Transaction transaction(db);
            rs::Statement insert = db.prepare(sql);
            for (int i = 0; i < batch && done < Rows; ++i, ++done) {
                insert.bind(1, u"韩版女装连衣裙 夏季新款 T恤 %1"_s.arg(done))
                    .bind(2, u"http://detail.example.invalid/offer/%1.html"_s.arg(1000000000 + done))
                    .bind(3, u"05211830"_s)
                    .bind(4, false);
                if (!insert.exec()) {
                    state.SkipWithError(insert.error().toUtf8().constData());
                    return;
                }
            }
            // The prepared statement is replaced by an empty one before the commit, so it is no
            // longer held when the transaction ends.
            insert = {};
            if (!transaction.commit().ok()) {
                state.SkipWithError("commit failed");
                return;
            }
        }

        state.PauseTiming();
        // Closing is not timed either, so the measured time covers only inserts and commits.
        must(db.close());
        state.ResumeTiming();
    }
    // Items are rows: 3 iterations of 100000 give 300000.
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_InsertBaby)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The category correspondence view over 2,000 leaves per catalogue and 2,000 correspondences.
static void BM_OpenCategoryView(benchmark::State &state)
{
    QTemporaryDir dir;
    rs::DataModule dm;
    if (!dm.startUp(dir.filePath(u"DB.MDB"_s)).ok()) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    rs::Database &db = dm.db();
    {
        rs::Transaction transaction(db);
        // Both catalogues get the same tree. There are 20 tops, each with 10 mids (id top*100+mid,
        // e.g. 305), each with 10 leaves (id mid*100+leaf, e.g. 30507). That gives 20*10*10 = 2000
        // leaves per table.
        for (const QString &table : {u"AliCat"_s, u"TbCat"_s}) {
            const QString sql = u"INSERT INTO %1(cID, cName, pID, isLower, cLevel) VALUES(?, ?, ?, ?, ?)"_s.arg(table);
            for (int top = 1; top <= 20; ++top) {
                must(db.exec(sql, {top, u"top %1"_s.arg(top), 0, 0, 0}));
                for (int mid = 0; mid < 10; ++mid) {
                    const int midId = top * 100 + mid;
                    must(db.exec(sql, {midId, u"mid %1"_s.arg(midId), top, 0, 1}));
                    for (int leaf = 0; leaf < 10; ++leaf) {
                        const int leafId = midId * 100 + leaf;
                        must(db.exec(sql, {leafId, u"leaf %1"_s.arg(leafId), midId, 1, 2}));
                    }
                }
            }
        }
        // Since 7 and 2000 share no factor, every i gives a different tcID. For example, i=300
        // maps acID 531 to 231+(2100%2000) = 331.
        for (int i = 0; i < 2000; ++i)
            must(db.exec(u"INSERT INTO AliTbCat(acID, tcID) VALUES(?, ?)"_s, {231 + i, 231 + (i * 7) % 2000}));
        must(transaction.commit());
    }
    rs::QueryModel &view = dm.view(rs::ViewName::AdqAliTbCat);
    dm.setChainingOff(true);
    for (auto _ : state) {
        // The same view is reopened over unchanged tables each iteration; rowCount goes to
        // DoNotOptimize so the result is used.
        if (!view.open().ok()) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(view.rowCount());
    }
}
BENCHMARK(BM_OpenCategoryView)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
