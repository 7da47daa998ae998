#pragma once

#include "foundation/database/database.h"
#include "foundation/settings/sitehosts.h"
#include "foundation/text/addresskind.h"
#include "listing/listpage.h"
#include "listing/productstore.h"
#include "run/runcounters.h"
#include "run/rungate.h"
#include "run/runprogress.h"
#include "run/runthreads.h"
#include "web/fetchersettings.h"

#include <QObject>
#include <QStringList>

#include <latch>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace rs {

class RunHost;
class PageFetcher;
class ProductStore;

// What a list run takes from the options when it starts.
struct ListRunConfig
{
    QString databasePath;
    QString saveFile;
    SiteHosts hosts;
    FetcherSettings fetcher;
    int listError = 5;      // retries of a page after its first attempt
    int listThreadNum = 5;  // page workers at most
    PageRangeOptions range; // single-page mode and the page interval
    bool realTimeDisplay = true;
    // Products exported before (by offer key, from the export record) are not stored.
    bool onlyNew = false;
};

// A list run: the first worker reads the entered page, learns the page range and the page-link template and stores
// the page's products; then page workers claim the remaining page numbers from a shared counter, each retrying a
// page up to listError times. Lives on the thread that starts it (the GUI thread, or the command line's main
// thread); its signals arrive there.
class ListRun final : public QObject
{
    Q_OBJECT

public:
    ListRun(ListRunConfig config, RunHost &host, QObject *parent = nullptr);
    ~ListRun() override;

    // StartListRun: one worker for the entered address.
    void start(const QString &address, AddressKind kind);

    void pause();
    void resume();
    // Halts every worker for good and returns at once: a transfer in flight is aborted, nothing more is stored.
    // finished() is not emitted after a stop; halted() follows once every worker has ended.
    void stop();

    bool isPaused() const { return m_gate.isPaused(); }
    bool isStopped() const { return m_gate.isStopped(); }

    int listedTotal() const;
    // Products of the pages not stored because they were exported before (onlyNew).
    int skippedTotal() const;
    QStringList failedPages() const;
    // Pages given up by the workers: a finished worker's slot count, or what a running one has given up so far.
    int failedCount() const;
    RunCounters counters() const;
    // The run's figures now.
    RunProgress progress() const;

Q_SIGNALS:
    // The run has ended by itself (WM_LISTDONE).
    void finished();
    // The entered address is no shop page (WM_BADADDRESS); the run should be stopped.
    void badAddress();
    // After stop(): every worker has ended; the figures are final.
    void halted();

private:
    struct Worker;
    enum class Attempt { Success, Failed, FailedNoRetry, Stopped, BadAddress };

    void runFirstWorker(const QString &address);
    void runPageWorker(int workerNo);
    Attempt firstPageAttempt(Worker &worker);
    Attempt pageAttempt(Worker &worker);
    // The next page no worker has taken yet, or 0 when none is left.
    int claimPage();
    void startNextPage(Worker &worker);
    Attempt storePage(Worker &worker, QStringView page, bool singlePage);
    void giveUp(Worker &worker);
    void markDone(const Worker &worker);
    void onThreadsEnded();
    void startPageWorkers();
    void log(const QString &line);
    // Opens the store connection before workers start, so that no worker pays for it on its first page.
    void openStore();
    // Stores the products (those not exported before, with onlyNew); `skipped` counts the others.
    Result<qint64> insertPage(const QList<StoredProduct> &products, int &skipped);
    // The figures for the pages done and the products found, with the pages to read that the range tells.
    RunProgress progressOf(int pagesDone, int productsFound) const;

    const ListRunConfig m_config;
    RunHost &m_host;
    RunGate m_gate;

    // Set by the first worker, read by the page workers that start after it has ended.
    AddressKind m_kind = AddressKind::Shop;
    PageRangeResult m_range;
    bool m_rangeKnown = false;
    QString m_pageLinkTemplate;

    mutable std::shared_mutex m_runLock; // guards the values below
    int m_nextPage = 1;                  // the last page a page worker took
    int m_listWorkerCount = 0;
    int m_listedTotal = 0;
    int m_skippedTotal = 0;
    int m_pagesDone = 0; // stored or given up
    QStringList m_failedPages;
    RunCounters m_counters;
    std::vector<int> m_ownFailed; // by worker, index WorkerNo - 1

    // The workers store their pages one at a time (the file takes one writer at a time anyway) through one
    // connection, whose page cache stays valid; each worker's own connection would re-read what the others changed.
    std::mutex m_storeTurn;
    Database m_storeDb;
    Result<void> m_storeOpened; // written before workers start, read by them

    std::unique_ptr<std::latch> m_pageWorkersReady;
    bool m_pagePhase = false;
    bool m_wrongAddress = false; // written by the first worker, read once it has ended
    // Last, so that the threads are gone before anything they use.
    RunThreads m_threads{m_gate};
};

} // namespace rs
