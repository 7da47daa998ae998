/*
 * Runs a product-list download in two phases on worker threads owned by m_threads. start resets
 * the shared figures, opens the one store connection and launches a first worker. That worker
 * fetches the entered address (for a shop, following the redirect to the offers page), learns the
 * page range and page-link template, and may store that page. Each time the threads end,
 * onThreadsEnded either starts the page workers, emits finished, or emits halted after a stop.
 * Page workers claim page numbers from m_nextPage under m_runLock, keep one request in flight
 * ahead, retry each page, and record given-up pages, with all figures read under the same lock.
 */
#include "listing/listrun.h"

#include "foundation/database/database.h"
#include "listing/addressclassifier.h"
#include "listing/exportrecord.h"
#include "listing/listentry.h"
#include "listing/liststages.h"
#include "listing/productstore.h"
#include "run/runhost.h"
#include "web/pagefetcher.h"

#include <exception>
#include <mutex>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Builds a fetch failure text from the fetcher's error, followed by the page's address on a new
// line.
QString fetchFailed(const QString &fetchError, const QString &address)
{
    return u"读取产品列表失败: "_s + fetchError + u"\r\n本页链接："_s + address;
}

// Fixed error texts: the first is for an entered address that fails the shop check, the second for
// a later page without the shop marker, the third for an invalid page range.
const QString NotAShopPage = u"温馨提示：请输入正确的阿里巴巴地址再重新下载！"_s;
const QString NotAListPage = u"返回的页面不是店铺的产品列表"_s;
const QString RangeError = u"开始页码大于结束页码，请检查输入的“淘宝地址”页码和选项的页区间设置！"_s;

} // namespace

// Per-thread state of one worker, kept on that worker's stack; anything other threads need is
// copied into m_ownFailed or m_counters under m_runLock.
struct ListRun::Worker
{
    int workerNo = 1;
    QString currentAddress;
    int currentPageNo = 1;
    // The page taken next, whose request is already on its way while the current page is read and stored; the
    // first attempt at it takes that answer.
    int aheadPage = 0;
    // True when the current page came from aheadPage, so its first attempt takes the already
    // started answer instead of fetching again.
    bool currentStarted = false;
    int retryNo = 0;
    // Pages this worker has given up, mirrored into m_ownFailed[workerNo - 1] so failedCount sees
    // them while the worker still runs.
    int ownFailed = 0;
    QString errorText;
    std::unique_ptr<PageFetcher> fetcher;
};

// The threads' end drives the run from the first worker to the page workers and on to finished or
// halted.
ListRun::ListRun(ListRunConfig config, RunHost &host, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_host(host)
{
    m_threads.onEnded(this, [this] { onThreadsEnded(); });
}

// Stops and joins every thread before the members they use are destroyed.
ListRun::~ListRun()
{
    m_threads.stop();
    m_threads.wait();
}

// Clears the range from any earlier run, then resets the counters to one slot for worker 1 so
// failedCount and counters show the first worker while it runs. The store is opened before the
// thread starts, so the worker finds m_storeOpened already set.
void ListRun::start(const QString &address, AddressKind kind)
{
    m_kind = kind;
    m_range = PageRangeResult{};
    m_rangeKnown = false;
    m_pageLinkTemplate.clear();
    {
        std::unique_lock lock(m_runLock);
        m_nextPage = 1;
        m_listWorkerCount = 0;
        m_listedTotal = 0;
        m_skippedTotal = 0;
        m_pagesDone = 0;
        m_failedPages.clear();
        m_counters = {WorkerSlot{1, false, 0}};
        m_ownFailed.assign(1, 0);
    }
    openStore();
    // With m_pagePhase false, the next end of the threads is taken as the end of the first worker.
    m_pagePhase = false;
    m_wrongAddress = false;
    m_host.progressChanged(progressOf(0, 0));
    m_threads.start([this, address] { runFirstWorker(address); });
}

void ListRun::pause()
{
    m_gate.pause();
}

void ListRun::resume()
{
    m_gate.resume();
}

void ListRun::stop()
{
    m_threads.stop();
}

int ListRun::listedTotal() const
{
    std::shared_lock lock(m_runLock);
    return m_listedTotal;
}

int ListRun::skippedTotal() const
{
    std::shared_lock lock(m_runLock);
    return m_skippedTotal;
}

QStringList ListRun::failedPages() const
{
    std::shared_lock lock(m_runLock);
    return m_failedPages;
}

// A done slot contributes its frozen count, a running worker its live count in m_ownFailed; for
// example, slot 1 done with 2 and worker 2 running with 1 gives 3.
int ListRun::failedCount() const
{
    std::shared_lock lock(m_runLock);
    int failed = 0;
    for (qsizetype i = m_counters.size() - 1; i >= 0; --i) {
        const WorkerSlot &slot = m_counters.at(i);
        failed += slot.done ? slot.failed : m_ownFailed.at(static_cast<size_t>(slot.workerNo - 1));
    }
    return failed;
}

RunCounters ListRun::counters() const
{
    std::shared_lock lock(m_runLock);
    return m_counters;
}

void ListRun::log(const QString &line)
{
    m_host.appendLog(0, line);
}

// Tries the entered page up to listError + 1 times (listError 5 gives 6 tries), ending early on
// success, a stop, a wrong address or a failure marked as not worth retrying. A failed store
// opening counts as a failed attempt each time, with its error as the text.
void ListRun::runFirstWorker(const QString &address)
{
    Worker worker;
    worker.workerNo = 1;
    worker.currentAddress = address;
    worker.fetcher = std::make_unique<PageFetcher>(m_config.fetcher, &m_gate.stopFlag());
    const Result<void> opened = m_storeOpened;

    bool failed = true;
    bool wrongAddress = false;
    for (worker.retryNo = 0; worker.retryNo <= m_config.listError; ++worker.retryNo) {
        if (!m_gate.checkpoint())
            break;
        const Attempt attempt = opened ? firstPageAttempt(worker) : Attempt::Failed;
        if (!opened)
            worker.errorText = u"读取产品列表失败: "_s + opened.error();
        if (attempt == Attempt::Success) {
            failed = false;
            break;
        }
        wrongAddress = attempt == Attempt::BadAddress;
        if (attempt == Attempt::Stopped || wrongAddress || m_gate.isStopped())
            break;
        log(ListStage::attemptFailed(worker.workerNo, worker.errorText));
        if (attempt == Attempt::FailedNoRetry)
            break;
    }
    // Runs on every way out of the tries, before the early returns below.
    closeThreadConnection(m_config.databasePath);
    // A wrong address ends the run from the main thread; this worker adds nothing more to it.
    m_wrongAddress = wrongAddress;
    // After a stop or a wrong address the slot stays not done and no page is counted as failed.
    if (m_gate.isStopped() || wrongAddress)
        return;
    // When every try failed, the entered address is listed among the failed pages and counted as
    // one page done.
    if (failed)
        giveUp(worker);
    markDone(worker);
}

// Each fetch is followed by a stop check, because a stop aborts the transfer and its empty answer
// must not be counted as a failure. For a shop in multi-page mode, the entered page only leads to
// the offers page, which is then fetched and read in its place.
ListRun::Attempt ListRun::firstPageAttempt(Worker &worker)
{
    try {
        const int n = worker.workerNo;
        log(ListStage::readingFirstPage(n, worker.retryNo));
        FetchResult fetched = worker.fetcher->FetchPage(worker.currentAddress, 0);
        if (m_gate.isStopped())
            return Attempt::Stopped;
        if (!fetched.ok || fetched.body.isEmpty()) {
            worker.errorText = fetchFailed(fetched.errorText, worker.currentAddress);
            return Attempt::Failed;
        }
        QString page = fetched.text();

        const bool singlePage = m_config.range.singlePage;
        if (m_kind == AddressKind::Shop) {
            if (!CheckShopPage(page, m_config.hosts)) {
                // The line is written before the run is told, which stops it: after the stop nothing is logged.
                worker.errorText = NotAShopPage;
                log(ListStage::attemptFailed(n, worker.errorText));
                // Queued so that badAddress is emitted on the run's own thread, not on this
                // worker's.
                QMetaObject::invokeMethod(this, &ListRun::badAddress, Qt::QueuedConnection);
                return Attempt::BadAddress;
            }
            if (!singlePage) {
                log(ListStage::redirecting(n));
                const SupplyRedirect redirect = ShopAddressRedirect(page);
                if (!redirect.ok) {
                    worker.errorText = redirect.error;
                    return Attempt::Failed;
                }
                worker.currentAddress = redirect.address;
                m_host.addressChanged(redirect.address);
                log(ListStage::redirected(n, redirect.address));
                // The read of the page numbers starts again, on the offers page.
                log(ListStage::readingFirstPage(n, worker.retryNo));
                fetched = worker.fetcher->FetchPage(worker.currentAddress, 0);
                if (m_gate.isStopped())
                    return Attempt::Stopped;
                if (!fetched.ok || fetched.body.isEmpty()) {
                    worker.errorText = fetchFailed(fetched.errorText, worker.currentAddress);
                    return Attempt::Failed;
                }
                page = fetched.text();
            }
        }

        const PageNumbers numbers = ReadPageNumbers(page, m_kind);
        if (!numbers.ok) {
            worker.errorText = numbers.error;
            return Attempt::Failed;
        }
        // The page workers later read m_range and m_pageLinkTemplate without a lock; they start
        // only after this thread has ended.
        m_range = PageRange(numbers.currentPage, numbers.pageCount, m_config.range);
        m_rangeKnown = true;
        worker.currentPageNo = m_range.firstPage;
        log(ListStage::rangeKnown(n, m_range.firstPage, m_range.lastPage));
        // Nothing is stored before the first page has been read.
        m_host.progressChanged(progressOf(0, 0));
        // FailedNoRetry makes runFirstWorker log the error and stop trying at once.
        if (!m_range.valid) {
            worker.errorText = RangeError;
            return Attempt::FailedNoRetry;
        }

        // The link template is needed only when pages beyond the entered one are read; an empty
        // link counts as a failure, with a default text when the reader gave none.
        if (m_range.needsOtherPages) {
            const PageLinkResult link = ReadPageLink(page, m_kind);
            if (!link.ok || link.link.isEmpty()) {
                worker.errorText = link.error.isEmpty() ? u"读取下一页链接失败"_s : link.error;
                return Attempt::Failed;
            }
            m_pageLinkTemplate = link.link;
        }

        // When the entered page lies in the range, its products are stored now; otherwise success
        // only means the range and link are known.
        if (m_range.storeEnteredPage) {
            log(ListStage::readingPage(n, worker.currentPageNo, m_range.lastPage, 0));
            return storePage(worker, page, singlePage);
        }
        return Attempt::Success;
    } catch (const std::exception &e) {
        m_host.showError(QString::fromUtf8(e.what()));
        return Attempt::Success;
    }
}

// Opens m_storeDb only if it is not open and keeps the result in m_storeOpened, whose error text
// workers report. start and startPageWorkers both call it, because onThreadsEnded closes the
// connection after each phase.
void ListRun::openStore()
{
    std::lock_guard turn(m_storeTurn);
    if (!m_storeDb.isOpen())
        m_storeOpened = m_storeDb.open(m_config.databasePath);
}

// Runs under m_storeTurn so page inserts take turns on the one connection. With onlyNew, each
// product's offer key is looked up in the export record and only unrecorded products are inserted;
// for example, 10 products with 3 recorded gives skipped 3 and 7 inserted. A failed lookup fails
// the page before anything is written.
Result<qint64> ListRun::insertPage(const QList<StoredProduct> &products, int &skipped)
{
    skipped = 0;
    std::lock_guard turn(m_storeTurn);
    if (!m_storeDb.isOpen())
        return fail(u"添加产品列表失败: "_s + m_storeOpened.error());
    if (!m_config.onlyNew)
        return ProductStore(m_storeDb).insertPage(products, m_config.saveFile);
    QList<StoredProduct> fresh;
    ExportRecord record(m_storeDb);
    for (const StoredProduct &product : products) {
        const Result<bool> exported = record.contains(OfferKey(product.link));
        if (!exported)
            return fail(u"添加产品列表失败: "_s + exported.error());
        if (exported.value())
            ++skipped;
        else
            fresh.append(product);
    }
    // When every product was exported before, nothing is written and 0 comes back as the last ID.
    if (fresh.isEmpty())
        return qint64(0);
    return ProductStore(m_storeDb).insertPage(fresh, m_config.saveFile);
}

// Parses the page into title and link pairs, stores them and adds to the shared figures. The gate
// is checked before the write and again inside the write scope, so nothing is stored after a stop.
ListRun::Attempt ListRun::storePage(Worker &worker, QStringView page, bool singlePage)
{
    const ListPageProducts read = ReadListPage(page, m_kind, singlePage, m_config.hosts);
    if (!read.ok) {
        worker.errorText = read.error;
        return Attempt::Failed;
    }
    QList<StoredProduct> products;
    products.reserve(read.products.size());
    for (const ListEntry &entry : read.products)
        products.append({entry.title, entry.link});

    if (!m_gate.checkpoint())
        return Attempt::Stopped;
    Result<qint64> stored = qint64(0);
    int skipped = 0;
    {
        RunGate::WriteScope write(m_gate);
        if (!write.allowed())
            return Attempt::Stopped;
        // An empty page is no error: stored stays 0 and the page still counts as done.
        if (!products.isEmpty())
            stored = insertPage(products, skipped);
    }
    if (!stored) {
        worker.errorText = stored.error();
        return Attempt::Failed;
    }
    int total = 0;
    RunProgress progress;
    {
        std::unique_lock lock(m_runLock);
        // The listed total counts every product read, skipped ones included: 20 read with 5
        // skipped adds 20 listed and 5 skipped.
        m_listedTotal += static_cast<int>(products.size());
        m_skippedTotal += skipped;
        total = m_listedTotal;
        // The page count and total are taken under one lock, so the progress figures stay
        // consistent with each other.
        progress = progressOf(++m_pagesDone, total);
    }
    m_host.progressChanged(progress);
    // stored.value() is the last inserted row ID, or 0 when nothing was inserted, so listChanged
    // fires only after a real insert.
    if (m_config.realTimeDisplay && stored.value() > 0)
        m_host.listChanged(stored.value());
    log(ListStage::pageStored(worker.workerNo, total));
    return Attempt::Success;
}

// Counting a given-up page as done lets pagesRead still reach pagesToRead when some pages fail.
void ListRun::giveUp(Worker &worker)
{
    RunProgress progress;
    {
        std::unique_lock lock(m_runLock);
        m_failedPages.append(worker.currentAddress);
        ++worker.ownFailed;
        m_ownFailed[static_cast<size_t>(worker.workerNo - 1)] = worker.ownFailed;
        progress = progressOf(++m_pagesDone, m_listedTotal);
    }
    m_host.progressChanged(progress);
}

RunProgress ListRun::progress() const
{
    std::shared_lock lock(m_runLock);
    return progressOf(m_pagesDone, m_listedTotal);
}

// pagesToRead stays unset until a valid range is known; with the entered page stored and 4 pages
// remaining, it is 5.
RunProgress ListRun::progressOf(int pagesDone, int productsFound) const
{
    RunProgress progress;
    progress.kind = RunProgress::Kind::List;
    progress.pagesRead = pagesDone;
    progress.productsFound = productsFound;
    if (m_rangeKnown && m_range.valid) {
        progress.pagesToRead =
            (m_range.storeEnteredPage ? 1 : 0) + (m_range.needsOtherPages ? m_range.remainingPages() : 0);
    }
    return progress;
}

// Freezes the worker's given-up count in its slot; from then on failedCount reads the slot instead
// of m_ownFailed.
void ListRun::markDone(const Worker &worker)
{
    std::unique_lock lock(m_runLock);
    for (WorkerSlot &slot : m_counters) {
        if (slot.workerNo == worker.workerNo) {
            slot.done = true;
            slot.failed = worker.ownFailed;
        }
    }
}

// The first worker, or the page workers, have ended and been joined; the store connection is free.
void ListRun::onThreadsEnded()
{
    {
        // The shared connection is closed after each phase; openStore reopens it for the page
        // phase.
        std::lock_guard turn(m_storeTurn);
        static_cast<void>(m_storeDb.close());
    }
    if (m_gate.isStopped()) {
        Q_EMIT halted();
        return;
    }
    // The first end after start belongs to the first worker and may start the page workers; the
    // next end belongs to the page workers and finishes the run.
    if (std::exchange(m_pagePhase, true)) {
        Q_EMIT finished();
        return;
    }
    // A first worker that found no shop page has told the run, which stops it; no page worker follows it.
    if (!m_wrongAddress)
        startPageWorkers();
}

// Finishes at once when no other pages are needed, no link template is known or no pages remain.
// Otherwise the worker count is the thread option capped by the pages left (5 threads and 3 pages
// gives 3 workers), and the first worker's slot is replaced with one slot per page worker.
void ListRun::startPageWorkers()
{
    if (!m_range.needsOtherPages || m_pageLinkTemplate.isEmpty() || m_range.remainingPages() == 0) {
        Q_EMIT finished();
        return;
    }
    {
        std::unique_lock lock(m_runLock);
        // m_nextPage holds the last page taken, so the first claim returns nextPageStart + 1.
        m_nextPage = m_range.nextPageStart;
        // At least one worker, so that a thread count of 0 in the options cannot leave the run waiting forever.
        m_listWorkerCount = std::max(1, std::min(m_config.listThreadNum, m_range.remainingPages()));
        m_counters.clear();
        m_ownFailed.assign(static_cast<size_t>(m_listWorkerCount), 0);
        for (int i = 1; i <= m_listWorkerCount; ++i)
            m_counters.append(WorkerSlot{i, false, 0});
    }
    openStore();
    // The latch expects one arrival per worker, so its count must match the count passed to
    // m_threads.start.
    m_pageWorkersReady = std::make_unique<std::latch>(m_listWorkerCount);
    m_threads.start(m_listWorkerCount, [this](int workerNo) { runPageWorker(workerNo); });
}

// Claims pages until none is left or the run stops; each page gets up to listError + 1 attempts
// and is given up if all fail. A page this worker already requested ahead is taken before a new
// one is claimed, so a worker holds at most one page ahead.
void ListRun::runPageWorker(int workerNo)
{
    Worker worker;
    worker.workerNo = workerNo;
    worker.fetcher = std::make_unique<PageFetcher>(m_config.fetcher, &m_gate.stopFlag());
    const Result<void> opened = m_storeOpened;
    // The workers send their first requests together, once all of them are set up: a request sent while the
    // next threads are still being made would be answered that much earlier, and the workers would stay out of
    // step with each other for the whole run.
    m_pageWorkersReady->arrive_and_wait();

    while (m_gate.checkpoint()) {
        const bool started = worker.aheadPage != 0;
        // Example: while page 4 is worked on, startNextPage claims page 7 and sends its request;
        // the next round takes 7 with started true instead of claiming.
        const int page = started ? std::exchange(worker.aheadPage, 0) : claimPage();
        if (page == 0)
            break;
        worker.currentStarted = started;
        worker.currentPageNo = page;
        worker.currentAddress = PageAddress(m_pageLinkTemplate, m_kind, worker.currentPageNo);
        bool done = false;
        for (worker.retryNo = 0; worker.retryNo <= m_config.listError; ++worker.retryNo) {
            if (!m_gate.checkpoint())
                break;
            Attempt attempt = Attempt::Failed;
            if (opened)
                attempt = pageAttempt(worker);
            else
                worker.errorText = u"读取产品列表失败: "_s + opened.error();
            if (attempt == Attempt::Success) {
                done = true;
                break;
            }
            if (attempt == Attempt::Stopped || m_gate.isStopped())
                break;
            log(ListStage::attemptFailed(worker.workerNo, worker.errorText));
        }
        // A stop ends the loop without giving up the page, so pages cut short by a stop are not
        // listed as failed.
        if (m_gate.isStopped())
            break;
        if (!done)
            giveUp(worker);
    }
    closeThreadConnection(m_config.databasePath);
    if (m_gate.isStopped())
        return;

    markDone(worker);
}

// The started answer is used only on a page's first attempt, because exchange clears
// currentStarted and a retry then fetches the address again.
ListRun::Attempt ListRun::pageAttempt(Worker &worker)
{
    try {
        log(ListStage::readingPage(worker.workerNo, worker.currentPageNo, m_range.lastPage, worker.retryNo));
        const FetchResult fetched = std::exchange(worker.currentStarted, false)
                                        ? worker.fetcher->takeStartedPage()
                                        : worker.fetcher->FetchPage(worker.currentAddress, 0);
        if (m_gate.isStopped())
            return Attempt::Stopped;
        if (!fetched.ok || fetched.body.isEmpty()) {
            worker.errorText = fetchFailed(fetched.errorText, worker.currentAddress);
            return Attempt::Failed;
        }
        // The next page is requested as soon as this answer arrives, so it travels while this page
        // is parsed and stored.
        startNextPage(worker);
        // Answers come in bunches, as the requests went out. The other workers of the bunch send their next
        // requests first; reading this page meanwhile would keep them waiting for a core, and with them the whole
        // run.
        std::this_thread::yield();
        const QString page = fetched.text();
        // Every page of a shop carries the shop marker. An answer without it is some other page (a notice, a
        // check, an error page sent as 200): reading it as a list page without products would lose that page's
        // products without a word, so it is retried and, failing that, listed among the failed pages.
        if (m_kind == AddressKind::Shop && !CheckShopPage(page, m_config.hosts)) {
            worker.errorText = fetchFailed(NotAListPage, worker.currentAddress);
            return Attempt::Failed;
        }
        return storePage(worker, page, false);
    } catch (const std::exception &e) {
        m_host.showError(QString::fromUtf8(e.what()));
        return Attempt::Success;
    }
}

// Each page number is handed out once across all workers, in ascending order: with m_nextPage 3
// and lastPage 5, calls return 4, then 5, then 0 from then on.
int ListRun::claimPage()
{
    std::unique_lock lock(m_runLock);
    if (m_nextPage >= m_range.lastPage)
        return 0;
    return ++m_nextPage;
}

// Does nothing when a page is already ahead; when no page is left, aheadPage stays 0 and no
// request goes out.
void ListRun::startNextPage(Worker &worker)
{
    if (worker.aheadPage != 0)
        return;
    worker.aheadPage = claimPage();
    if (worker.aheadPage != 0)
        worker.fetcher->startPage(PageAddress(m_pageLinkTemplate, m_kind, worker.aheadPage), 0);
}

} // namespace rs
