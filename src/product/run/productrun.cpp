/*
 * Runs the product download. Worker threads claim products from ProductQueue and parse each one
 * through ParseProduct, with retries. They hand the formatted rows to a SaveFileWriter, which
 * reports written rows back so that they can be removed from the list. The counters shared by
 * workers, the writer callback and readers are guarded by m_runLock, shared for reads, while
 * picture counts and the product total are atomics. The last worker to finish closes the writer's
 * input. onThreadsEnded then settles the rows that were never written and emits finished or
 * halted.
 */
#include "product/run/productrun.h"

#include "foundation/database/database.h"
#include "listing/exportrecord.h"
#include "listing/productstore.h"
#include "product/parser/productparser.h"
#include "product/parser/productsteps.h"
#include "product/run/productstages.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefileformat.h"
#include "product/savefile/savefilewriter.h"
#include "run/logtime.h"
#include "run/runhost.h"
#include "web/pagefetcher.h"

#include <QDateTime>
#include <QHash>

#include <exception>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// A worker whose claims keep failing (the database is gone) ends instead of trying for ever.
constexpr int ClaimFailuresInARow = 10;

} // namespace

// Holds one thread's state and is the port that ParseProduct calls back into. Each worker owns a
// fetcher that is given the gate's stop flag.
struct ProductRun::Worker final : ProductWorkerPort
{
    Worker(ProductRun &run, int no) : run(run), workerNo(no), fetcher(run.m_config.fetcher, &run.m_gate.stopFlag()) {}

    FetchResult FetchPage(const QString &address, int timeoutSlot) override
    {
        return fetcher.FetchPage(address, timeoutSlot);
    }

    FetchResult DownloadFile(const QString &address, QIODevice &file, const QString &fileName) override
    {
        return fetcher.DownloadFile(address, file, fileName);
    }

    // Ignores the line's own number and logs under this worker's number, with a time prefix.
    void ReportLine(int, const QString &ownLine) override { run.m_host.appendLog(workerNo, logTime() + ownLine); }

    void PictureFinished(bool saved) override { ++(saved ? run.m_picturesSaved : run.m_picturesFailed); }

    void ReportStage(ProductStage stage) override
    {
        switch (stage) {
        case ProductStage::StartUntitled:
            run.report(*this, ProductStageLine::starting(workerNo, retryNo));
            break;
        case ProductStage::Start:
            // The worker is marked busy here, and runWorker clears the mark after each product.
            run.m_host.productWorkerBusy(workerNo, true);
            // The total is read at this moment, so it reflects any rise made by raiseProductTotal.
            run.report(*this, ProductStageLine::downloading(workerNo, productNo, run.m_productTotal.load(), retryNo,
                                                            currentTitle));
            break;
        case ProductStage::DescriptionStart:
            run.report(*this, ProductStageLine::descriptionStart());
            break;
        case ProductStage::DescriptionDone:
            run.report(*this, ProductStageLine::descriptionDone());
            break;
        case ProductStage::MainImagesDone:
            run.report(*this, ProductStageLine::mainImagesDone());
            break;
        case ProductStage::SaleImagesDone:
            run.report(*this, ProductStageLine::saleImagesDone());
            break;
        }
    }

    ProductRun &run;
    const int workerNo;
    PageFetcher fetcher;
    int productNo = 0;
    int retryNo = 0;
    int ownClaimed = 0;
    int ownWritten = 0;
    int ownFailed = 0;
    bool skipped = false; // the last product was left out by a time filter
    QString currentTitle;
    QStringList scratch;
    ClaimOutcome claim;
};

ProductRun::ProductRun(ProductRunConfig config, RunHost &host, ProductSteps &steps, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_host(host), m_steps(steps),
      m_rowOptions(ProductRowOptions::fromSettings(m_config.options.tbVersion, m_config.options.userDefine,
                                                   m_config.options.saleAttributes)),
      m_productTotal(m_config.productTotal)
{
    m_threads.onEnded(this, [this] { onThreadsEnded(); });
}

ProductRun::~ProductRun()
{
    // Stops, waits for every thread, then closes the connection that start opened on this thread.
    stop();
    m_threads.wait();
    closeThreadConnection(m_config.databasePath);
}

Result<void> ProductRun::start()
{
    const SaveFileLayout layout = saveFileLayout(m_config.options.tbVersion);
    SaveFile::OpenResult opened = SaveFile::open(m_config.saveFile, m_config.mode, layout);
    if (!opened.file)
        return fail(opened.errorText);

    Result<void> connected;
    // This connection serves only the append-mode cleanup below; the queue opens its own.
    Database &db = threadConnection(m_config.databasePath, &connected);
    if (!connected)
        return connected;
    // For example, threadNum 8 with 3 products gives 3 workers, and a total of 0 still gives 1.
    m_workerCount = static_cast<int>(std::max<qint64>(1, std::min<qint64>(m_config.threadNum, m_config.productTotal)));
    // The batch size equals the worker count, so one claim write can serve every worker once.
    if (Result<void> queueOpened = m_queue.open(m_config.databasePath, m_workerCount); !queueOpened)
        return queueOpened;
    if (m_config.mode == SaveFileMode::Append) {
        // Products already in the file are done: one written just before an interruption may still be listed.
        // They go into the export record as they leave the list.
        const QStringList done = opened.file->rowLinks();
        if (!done.isEmpty()) {
            Transaction transaction(db);
            ExportRecord record(db);
            const QDateTime now = QDateTime::currentDateTime();
            for (const QString &link : done)
                static_cast<void>(record.recordAndRemoveListed(link, m_config.saveFile, now));
            static_cast<void>(transaction.commit());
        }
    }

    {
        std::unique_lock lock(m_runLock);
        m_counters.clear();
        for (int i = 1; i <= m_workerCount + 1; ++i)
            m_counters.append(WorkerSlot{i, false, 0});
        // Live failure counts, indexed by workerNo - 1; a slot's own failed count is set only when
        // its worker ends.
        m_ownFailed.assign(static_cast<size_t>(m_workerCount), 0);
    }

    SaveFileWriter::Handlers handlers;
    handlers.written = [this](const QList<qint64> &rowIds) { onRowsWritten(rowIds); };
    handlers.beforeWrite = m_config.syncPictures;
    m_writer = std::make_unique<SaveFileWriter>(std::move(opened.file), std::move(handlers));
    m_writer->start(m_threads);

    m_host.productWorkersStarted(m_workerCount);
    m_host.progressChanged(progress());
    // Worker numbers are used as index + 1 below, and log 0 is the main log.
    m_threads.start(m_workerCount, [this](int workerNo) { runWorker(workerNo); });
    return {};
}

void ProductRun::report(Worker &worker, const StageLines &lines)
{
    if (!lines.main.isEmpty())
        m_host.appendLog(0, lines.main);
    if (!lines.own.isEmpty())
        m_host.appendLog(worker.workerNo, lines.own);
}

void ProductRun::runWorker(int workerNo)
{
    Worker worker(*this, workerNo);

    try {
        int claimFailures = 0;
        while (m_gate.checkpoint()) {
            worker.claim = m_queue.takeNext(m_config.saveFile, m_config.keyword);
            if (worker.claim.status == ClaimOutcome::Status::NothingLeft)
                break;
            if (worker.claim.status == ClaimOutcome::Status::Failed) {
                {
                    std::unique_lock lock(m_runLock);
                    // A failed claim adds an empty entry to the failed list, but it does not touch
                    // m_failed or m_givenUp.
                    m_failedProducts.append(QString());
                }
                report(worker, ProductStageLine::claimFailed(workerNo, worker.claim.error));
                // Ten failed claims in a row end this worker, and any successful claim resets the
                // count.
                if (++claimFailures >= ClaimFailuresInARow)
                    break;
                continue;
            }
            claimFailures = 0;
            {
                std::unique_lock lock(m_runLock);
                // Product numbers come from one sequence shared by all workers, so they are taken
                // under the lock.
                worker.productNo = ++m_claimed;
            }
            ++worker.ownClaimed;
            worker.currentTitle = worker.claim.title;
            const bool done = attemptProduct(worker);
            // On stop the worker leaves without its end report or finished count; stop() has
            // already closed the writer's input.
            if (m_gate.isStopped())
                return;
            if (!done) {
                RunProgress progress;
                {
                    std::unique_lock lock(m_runLock);
                    m_failedProducts.append(worker.claim.link);
                    ++worker.ownFailed;
                    m_ownFailed[static_cast<size_t>(workerNo - 1)] = worker.ownFailed;
                    ++m_givenUp;
                    // skipped is set by any failure that allows no retry, and progressLocked takes
                    // these out of the failed figure.
                    m_skipped += worker.skipped ? 1 : 0;
                    progress = progressLocked();
                }
                m_host.progressChanged(progress);
            }
            m_host.productWorkerBusy(workerNo, false);
        }
    } catch (const std::exception &e) {
        m_host.showError(QString::fromUtf8(e.what()));
    }
    if (m_gate.isStopped())
        return;

    report(worker, ProductStageLine::workerEnded(workerNo, worker.ownClaimed, worker.ownWritten, worker.ownFailed));
    bool last = false;
    {
        std::unique_lock lock(m_runLock);
        ++m_workersFinished;
        m_failed += worker.ownFailed;
        m_counters[workerNo - 1].done = true;
        m_counters[workerNo - 1].failed = worker.ownFailed;
        // Only the worker that brings the count up to m_workerCount closes the input; closing it
        // earlier would refuse rows the others still hand over.
        if (m_workersFinished == m_workerCount) {
            m_allWorkersDone = true;
            m_runCompleted = true;
            last = true;
        }
    }
    if (last)
        m_writer->closeInput();
}

bool ProductRun::attemptProduct(Worker &worker)
{
    worker.skipped = false;
    // babyError is the number of retries, so for example 2 allows up to three attempts, each with
    // a new record and cleared scratch.
    for (worker.retryNo = 0; worker.retryNo <= m_config.babyError; ++worker.retryNo) {
        if (!m_gate.checkpoint())
            return false;
        ProductRecord record;
        record.Link = worker.claim.link;
        record.ListTitle = worker.claim.title;
        record.RowId = worker.claim.id;
        worker.scratch.clear();
        ProductAttempt attempt{worker,         m_config.options, worker.currentTitle,
                               worker.scratch, worker.workerNo,  m_config.mainImageFolder};
        ParseOutcome outcome = ParseProduct(attempt, m_steps, record);
        if (m_gate.isStopped())
            return false;
        if (outcome.Ok) {
            const QString row = FormatProductRow(record, m_rowOptions);
            report(worker, ProductStageLine::writing());
            Result<void> appended;
            RunProgress progress;
            {
                // The append happens only while the gate allows writing, so a stop cannot slip in
                // between the check and the hand-over.
                RunGate::WriteScope write(m_gate);
                if (!write.allowed())
                    return false;
                std::unique_lock lock(m_runLock);
                appended = m_writer->append(PendingRow{record.RowId, row});
                if (appended) {
                    // The product counts as written at hand-over, and m_inFlight keeps its link
                    // until the writer confirms; settleUnwritten reverses both for rows that never
                    // reached the disk.
                    ++m_succeeded;
                    m_inFlight.insert(record.RowId, record.Link);
                    progress = progressLocked();
                }
            }
            if (appended) {
                m_host.progressChanged(progress);
                ++worker.ownWritten;
                report(worker, ProductStageLine::written(worker.workerNo));
                return true;
            }
            // A refused append becomes an ordinary failed attempt, so the retry rules apply to it.
            outcome = ParseOutcome::failure(appended.error());
        }
        report(worker, ProductStageLine::attemptFailed(worker.workerNo, outcome.ErrorText));
        if (outcome.Unexpected)
            m_host.showError(outcome.ErrorText);
        if (!outcome.RetryAllowed) {
            worker.skipped = true;
            return false;
        }
    }
    // All attempts are used up; skipped stays false, so the product counts as failed.
    return false;
}

void ProductRun::onRowsWritten(const QList<qint64> &rowIds)
{
    {
        std::unique_lock lock(m_runLock);
        // Confirmed rows leave m_inFlight first, so settleUnwritten can no longer count them.
        for (const qint64 id : rowIds)
            m_inFlight.remove(id);
    }
    if (const QString error = m_queue.removeWritten(rowIds, m_config.saveFile, QDateTime::currentDateTime());
        !error.isEmpty())
        m_host.showError(u"删除已下载的产品失败: "_s + error);
    else if (m_config.realTimeDisplay)
        m_host.listChanged(0);
}

void ProductRun::onThreadsEnded()
{
    settleUnwritten();
    if (m_gate.isStopped())
        Q_EMIT halted();
    else
        Q_EMIT finished();
}

void ProductRun::settleUnwritten()
{
    // The exchange makes the settling run only once, however many times it is called.
    if (!m_writer || std::exchange(m_settled, true))
        return;
    const QList<PendingRow> unwritten = m_writer->unwrittenRows();
    if (unwritten.isEmpty())
        return;
    // A row that never reached the disk is no success: its product stays in the list and is counted as failed.
    std::unique_lock lock(m_runLock);
    m_unwritten = static_cast<int>(unwritten.size());
    // For example, 5 written with 2 unwritten becomes 3 written and 2 more failed, and their links
    // come from m_inFlight.
    m_succeeded -= m_unwritten;
    m_failed += m_unwritten;
    for (const PendingRow &row : unwritten)
        m_failedProducts.append(m_inFlight.take(row.RowId));
}

void ProductRun::pause()
{
    m_gate.pause();
}

void ProductRun::resume()
{
    m_gate.resume();
}

void ProductRun::raiseProductTotal(qint64 total)
{
    qint64 current = m_productTotal.load();
    // The total only ever rises. A failed exchange reloads current, so the loop checks again
    // against the newest value.
    while (total > current && !m_productTotal.compare_exchange_weak(current, total)) {
    }
}

void ProductRun::stop()
{
    // A second call does nothing.
    if (m_stopped)
        return;
    m_stopped = true;
    // After the gate, no worker hands over another row.
    m_threads.stop();
    // The rows the writer holds are written, so that their products leave the list.
    if (m_writer)
        m_writer->closeInput();
}

ProductRunCounts ProductRun::counts() const
{
    // The writer's error is read before the lock is taken.
    const QString error = writerError();
    std::shared_lock lock(m_runLock);
    return {m_claimed, m_succeeded, m_failed, m_failedProducts, m_runCompleted, error};
}

int ProductRun::failedCount() const
{
    std::shared_lock lock(m_runLock);
    int failed = 0;
    // Running workers report their live count, and finished workers report the count stored in
    // their slot.
    for (qsizetype i = m_workerCount - 1; i >= 0; --i) {
        const WorkerSlot &slot = m_counters.at(i);
        failed += slot.done ? slot.failed : m_ownFailed.at(static_cast<size_t>(i));
    }
    return failed;
}

RunProgress ProductRun::progress() const
{
    std::shared_lock lock(m_runLock);
    return progressLocked();
}

RunProgress ProductRun::progressLocked() const
{
    RunProgress progress;
    progress.kind = RunProgress::Kind::Product;
    progress.productsToDo = m_productTotal.load();
    progress.written = m_succeeded;
    progress.skipped = m_skipped;
    // For example, 4 given up, of which 1 was skipped, plus 2 unwritten shows 5 failed.
    progress.failed = m_givenUp - m_skipped + m_unwritten;
    progress.picturesSaved = m_picturesSaved.load();
    progress.picturesFailed = m_picturesFailed.load();
    return progress;
}

QString ProductRun::writerError() const
{
    return m_writer ? m_writer->writerError() : QString();
}

} // namespace rs
