// List runs against the local site (tests/site) through the fetcher's proxy option: list pages read and stored per
// second at 0 ms latency with 1 and 5 page workers, and at 100 ms latency with 20 workers, where 200 pages a second
// is the limit (20 workers, each page taking at least 100 ms). Then ClaimNext plus RemoveProduct on a product list
// of 100,000 rows.
//
//     build/bench/bench_listrun [--benchmark_filter=...]
//
// The site is started with python3 from the source tree; every run uses a fresh database in a temporary folder.

#include "foundation/database/datamodule.h"
#include "listing/listrun.h"
#include "listing/productstore.h"
#include "run/runhost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class QuietHost final : public rs::RunHost
{
public:
    void appendLog(int, const QString &) override {}
    void listChanged(qint64) override {}
    void addressChanged(const QString &) override {}
    void showError(const QString &) override {}
};

QString siteScript()
{
    // This file lives in bench/; the site in tests/site/.
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(u"../tests/site/server.py"_s);
}

// One local site per latency, alive for the whole program; ended when its standard input closes.
class Site
{
public:
    explicit Site(int latencyMs)
    {
        m_process.start(u"python3"_s, {siteScript(), u"--port"_s, u"0"_s, u"--watch-stdin"_s, u"--latency-ms"_s,
                                       QString::number(latencyMs)});
        if (!m_process.waitForStarted(10000))
            return;
        const QDeadlineTimer deadline(15000);
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        m_port = m_process.readLine().trimmed().toInt();
    }
    ~Site()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.terminate();
            m_process.waitForFinished(3000);
        }
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

Site &site(int latencyMs)
{
    static std::map<int, std::unique_ptr<Site>> sites;
    std::unique_ptr<Site> &one = sites[latencyMs];
    if (!one)
        one = std::make_unique<Site>(latencyMs);
    return *one;
}

// Args: latency in ms, page workers, pages of the shop (of 20 offers each).
void BM_ListRunPages(benchmark::State &state)
{
    const int latency = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    const int pages = static_cast<int>(state.range(2));
    Site &local = site(latency);
    if (local.port() <= 0) {
        state.SkipWithError("the local site did not start");
        return;
    }
    const QString shop = u"main%1x20"_s.arg(pages);
    const QString address = u"http://%1.1688.com/athena/offerlist/%1-sale-1.html"_s.arg(shop);
    qint64 pagesRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        rs::DataModule data;
        const QString path = dir.filePath(u"DB.MDB"_s);
        if (!data.startUp(path).ok()) {
            state.SkipWithError("cannot create the database");
            return;
        }
        rs::ListRunConfig config;
        config.databasePath = path;
        config.saveFile = dir.filePath(u"list.csv"_s);
        config.fetcher.useProxy = 2;
        config.fetcher.proxyHost = u"127.0.0.1"_s;
        config.fetcher.proxyPort = QString::number(local.port());
        config.listError = 0;
        config.listThreadNum = workers;
        QuietHost host;
        rs::ListRun run(config, host);
        bool finished = false;
        QObject::connect(&run, &rs::ListRun::finished, [&finished] { finished = true; });
        state.ResumeTiming();

        run.start(address, rs::AddressKind::OfferList);
        const QDeadlineTimer deadline(120000);
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        state.PauseTiming();
        if (!finished || !run.failedPages().isEmpty() || run.listedTotal() != pages * 20) {
            state.SkipWithError("the run did not read every page");
            return;
        }
        pagesRead += pages;
        state.ResumeTiming();
    }
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pagesRead), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ListRunPages)
    ->ArgNames({"latency_ms", "workers", "pages"})
    ->Args({0, 1, 200})
    ->Args({0, 5, 200})
    ->Args({100, 20, 400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// ClaimNext and RemoveProduct, as a product worker calls them, on a list of 100,000 rows.
void BM_ClaimAndRemove(benchmark::State &state)
{
    constexpr int Rows = 100000;
    QTemporaryDir dir;
    rs::DataModule data;
    const QString path = dir.filePath(u"DB.MDB"_s);
    if (!data.startUp(path).ok()) {
        state.SkipWithError("cannot create the database");
        return;
    }
    const QString saveFile = dir.filePath(u"list.csv"_s);
    QList<rs::StoredProduct> products;
    products.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        products.append(
            {u"2014夏季新款 韩版 雪纺 连衣裙 %1号"_s.arg(i), u"http://detail.1688.com/offer/%1.html"_s.arg(i)});
    rs::ProductStore store(data.db());
    if (!store.insertPage(products, saveFile)) {
        state.SkipWithError("cannot fill the list");
        return;
    }
    const QString keyword = state.range(0) ? u"连衣裙 韩版,T恤"_s : QString();
    for (auto _ : state) {
        const rs::ClaimOutcome claimed = store.ClaimNext(saveFile, keyword);
        if (claimed.status != rs::ClaimOutcome::Status::Claimed || !store.RemoveProduct(claimed.id)) {
            state.SkipWithError("claim or remove failed");
            return;
        }
    }
    state.counters["rows_left"] = static_cast<double>(store.countAll());
}

BENCHMARK(BM_ClaimAndRemove)->ArgName("keyword")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
