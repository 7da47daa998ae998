#pragma once

#include "foundation/text/result.h"
#include "product/parser/productrunoptions.h"
#include "product/run/productqueue.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefile.h"
#include "run/runcounters.h"
#include "run/rungate.h"
#include "run/runprogress.h"
#include "run/runthreads.h"
#include "web/fetchersettings.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace rs {

class ProductSteps;
class RunHost;
class SaveFileWriter;

// What a product run takes when it starts.
struct ProductRunConfig
{
    QString databasePath;
    QString saveFile;
    QString keyword;
    SaveFileMode mode = SaveFileMode::Replace;
    FetcherSettings fetcher;
    ProductRunOptions options;
    int babyError = 5; // further attempts after a failed one
    int threadNum = 5; // product workers at most
    qint64 productTotal = 0;
    bool realTimeDisplay = true;
    QString mainImageFolder;
    // Makes the pictures saved so far durable; the writer calls it before it writes a batch of rows, so that a row
    // is never on the disk before the pictures it names. False when it could not.
    std::function<bool()> syncPictures;
};

// The figures of a product run, read under the run's lock.
struct ProductRunCounts
{
    int claimed = 0;
    int succeeded = 0;
    int failed = 0;
    QStringList failedProducts;
    bool runCompleted = false;
    // Why the save file took no more rows, when it failed during the run.
    QString writerError;
};

// A product run: up to threadNum workers claim the pending products of the save file one by one, convert each
// with ParseProduct (retrying a failed attempt up to babyError times) and hand its row to the single writer. A
// product leaves the product list only once its row is on the disk, so a failed write, a stop or a crash never
// loses one. Lives on the thread that starts it; its signals arrive there.
class ProductRun final : public QObject
{
    Q_OBJECT

public:
    // `steps` carries out the conversion steps that other parts of the program own; it must outlive the run.
    ProductRun(ProductRunConfig config, RunHost &host, ProductSteps &steps, QObject *parent = nullptr);
    ~ProductRun() override;

    // Opens the save file (locking it) and starts the writer and the workers. Fails when the save file or the
    // database cannot be opened; nothing has started then.
    Result<void> start();

    void pause();
    void resume();
    // Products added to the list during a pause count in the "k/T" of the log lines.
    void raiseProductTotal(qint64 total);
    // Halts the workers for good and returns at once: a transfer in flight is aborted and no further row is
    // handed to the writer. The rows the writer already holds are still written (their products leave the list).
    // finished() is not emitted; halted() follows once every thread has ended.
    void stop();

    bool isPaused() const { return m_gate.isPaused(); }
    int workerCount() const { return m_workerCount; }
    ProductRunCounts counts() const;
    // Products given up so far: finished workers' slot counts and running workers' own counts.
    int failedCount() const;
    // Rows that were handed to the writer but are not in the file because the writer failed.
    int unwrittenCount() const { return m_unwritten; }
    QString writerError() const;
    // The run's figures now.
    RunProgress progress() const;

Q_SIGNALS:
    // Every worker has ended and the writer has written everything it got (WM_PRODUCTSDONE).
    void finished();
    // After stop(): every worker and the writer have ended; the figures are final.
    void halted();

private:
    struct Worker;

    void runWorker(int workerNo);
    bool attemptProduct(Worker &worker);
    void report(Worker &worker, const struct StageLines &lines);
    void onRowsWritten(const QList<qint64> &rowIds);
    void onThreadsEnded();
    void settleUnwritten();
    // The figures, read while the caller holds the run's lock.
    RunProgress progressLocked() const;

    const ProductRunConfig m_config;
    RunHost &m_host;
    ProductSteps &m_steps;
    const ProductRowOptions m_rowOptions;
    RunGate m_gate;
    int m_workerCount = 0;
    std::atomic<qint64> m_productTotal{0};
    std::atomic<int> m_picturesSaved{0};
    std::atomic<int> m_picturesFailed{0};

    mutable std::shared_mutex m_runLock; // RunLock: guards the values below
    int m_claimed = 0;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_givenUp = 0; // products given up so far, skipped ones included
    int m_skipped = 0; // products a time filter left out
    int m_workersFinished = 0;
    bool m_allWorkersDone = false;
    bool m_runCompleted = false;
    bool m_writerEnded = false;
    bool m_ended = false;
    QStringList m_failedProducts;
    RunCounters m_counters;
    std::vector<int> m_ownFailed;
    int m_unwritten = 0;
    QHash<qint64, QString> m_inFlight; // links of the rows handed to the writer and not yet on the disk
    bool m_stopped = false;
    bool m_settled = false;

    ProductQueue m_queue;
    std::unique_ptr<SaveFileWriter> m_writer;
    // Last, so that the threads are gone before anything they use.
    RunThreads m_threads{m_gate};
};

} // namespace rs
