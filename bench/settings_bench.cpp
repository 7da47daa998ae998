#include "foundation/settings/listfile.h"
#include "foundation/settings/settingsstore.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The whole file: every group's keys into one settings.ini (written once) and the list files.
void BM_WriteWholeFile(benchmark::State &state)
{
    QTemporaryDir dir;
    rs::SettingsStore store(dir.path());
    int round = 0;
    for (auto _ : state) {
        // A changed value each round, so that the file is really rewritten.
        store.update([&round](rs::SettingsValues &values) { values.updateInfo.dbThreadNum = 1 + ++round % 20; });
        benchmark::DoNotOptimize(store.WriteSettings(rs::SettingsGroup::WholeFile));
    }
}
BENCHMARK(BM_WriteWholeFile)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeFile(benchmark::State &state)
{
    QTemporaryDir dir;
    rs::SettingsStore store(dir.path());
    static_cast<void>(store.WriteSettings(rs::SettingsGroup::WholeFile));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.ReadSettings(rs::SettingsGroup::WholeFile));
}
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMicrosecond);

// One dialog's save: a group of a few keys into a full settings.ini.
void BM_WriteOneGroup(benchmark::State &state)
{
    QTemporaryDir dir;
    rs::SettingsStore store(dir.path());
    static_cast<void>(store.WriteSettings(rs::SettingsGroup::WholeFile));
    int round = 0;
    for (auto _ : state) {
        store.update([&round](rs::SettingsValues &values) { values.proxy.pPort = QString::number(++round % 2); });
        benchmark::DoNotOptimize(store.WriteSettings(rs::SettingsGroup::Proxy));
    }
}
BENCHMARK(BM_WriteOneGroup)->Unit(benchmark::kMicrosecond);

// A list file of state.range(0) product links, saved and loaded.
void BM_ListRoundTrip(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << u"http://detail.1688.com/offer/%1.html 若山"_s.arg(500000000 + i);
    const QString path = dir.filePath(u"PriceFilterList.txt"_s);
    for (auto _ : state) {
        static_cast<void>(rs::SaveList(path, lines));
        benchmark::DoNotOptimize(rs::LoadList(path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListRoundTrip)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A worker's read of one list while nothing writes: a copy under the lock.
void BM_ListSnapshot(benchmark::State &state)
{
    QTemporaryDir dir;
    rs::SettingsStore store(dir.path());
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << u"line %1"_s.arg(i);
    store.setList(rs::SettingsList::PriceFilterList, lines);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.list(rs::SettingsList::PriceFilterList));
}
BENCHMARK(BM_ListSnapshot);

} // namespace

BENCHMARK_MAIN();
