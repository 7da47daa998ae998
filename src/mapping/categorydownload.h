#pragma once

#include "foundation/database/schema.h"
#include "foundation/settings/settingsvalues.h"
#include "mapping/catalogstore.h"
#include "run/runcounters.h"
#include "run/runendlatch.h"
#include "run/rungate.h"
#include "run/runthreads.h"
#include "web/fetchersettings.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace rs {

class PageFetcher;
class RunHost;
class SettingsStore;

// What a category download takes from the options when it starts.
struct CategoryDownloadConfig
{
    Site site = Site::Alibaba;
    QString databasePath;
    SiteHosts hosts;
    FetcherSettings fetcher; // proxy and, for Alibaba, the member account
    CatUpdate options;       // worker bound, retry count, time-out, one log per worker
};

// The question asked before an Alibaba download when the last one was stopped before its end.
QString resumeQuestion(const LastCatAli &last);

// The download of one site's whole category tree. The first worker (for Alibaba after signing in) reads and
// stores the top-level categories; then up to the worker bound second-phase workers claim the top-level categories
// one by one and walk each subtree depth first, storing every category they meet. The Alibaba download keeps its
// progress in LASTCATALI, so that a stopped download can continue with the top-level categories not finished.
//
// Log lines and error boxes go to the run host from the worker threads. finished (when set) is called once on the
// last worker's thread when the run ends by itself; after it, or after stop(), summary() gives the closing lines.
class CategoryDownload final
{
public:
    // settings: the store that holds LASTCATALI (Alibaba; may be null for Taobao).
    CategoryDownload(CategoryDownloadConfig config, RunHost &host, SettingsStore *settings);
    // Stops the workers and waits for them.
    ~CategoryDownload();
    CategoryDownload(const CategoryDownload &) = delete;
    CategoryDownload &operator=(const CategoryDownload &) = delete;

    void setFinishedHandler(std::function<void()> finished) { m_finished = std::move(finished); }

    // Starts the first phase. resumeSkip (Alibaba): skip the top-level categories LASTCATALI lists as finished;
    // without it the finished list starts anew.
    void start(bool resumeSkip);
    void pause();
    void resume();
    // Halts every worker for good; Alibaba keeps the progress in LASTCATALI. False when LASTCATALI could not be
    // written (nothing is halted then). The summary follows.
    bool stop();
    bool isPaused() const { return m_gate.isPaused(); }

    // Blocks until the run has ended by itself or was stopped, and its workers have ended.
    void waitEnded();

    // The closing lines of the log, as the window adds them at the end of a run.
    QStringList summary() const;
    // Writes the summary to the main log.
    void logSummary();

    struct Counts
    {
        int firstIndex = 1;
        int lastIndex = 1;
        int takenCount = 0;
        int doneCount = 0;
        int failedCount = 0;
        int storedTotal = 0;
        int workerCount = 0;
    };
    Counts counts() const;
    QStringList failedPages() const;
    RunCounters slots() const;
    TCatInfos topCategories() const;

private:
    struct Worker;
    enum class Read { Success, Failed, FailedNoRetry, Stopped };

    void runFirstWorker();
    void runSecondWorker(int workerNo);
    bool signIn(Worker &worker);
    Read readTopLevel(Worker &worker, int attempt);
    bool walk(Worker &worker, qint64 parentCid, int level);
    Read readChildren(Worker &worker, qint64 parentCid, int level, int attempt, TCatInfos &children);
    bool store(Worker &worker, const TCatInfos &categories, qint64 parentCid, int level);
    void startSecondPhase();
    void endRun();
    void markDone(int workerNo, int failed);

    void log(const Worker &worker, const QString &piece, bool success = false, bool skipLine = false);
    void logError(const Worker &worker, const QString &error);
    void logAll(const QString &text);

    const CategoryDownloadConfig m_config;
    RunHost &m_host;
    SettingsStore *m_settings;
    RunGate m_gate;
    std::function<void()> m_finished;
    std::mutex m_storeMutex; // the stores of all workers, one at a time

    mutable std::shared_mutex m_runLock; // CatRunLock: guards the values below
    Counts m_counts;
    int m_nextIndex = 1;
    bool m_resumeSkip = false;
    QString m_lastCatIds = QStringLiteral("|"); // LastCatID_Ali of this run
    QStringList m_failedPages;
    RunCounters m_slots;
    std::vector<int> m_liveFailed; // by worker, index WorkerNo - 1
    TCatInfos m_top;               // TopCategories
    QString m_cookie;              // CatCookie
    QDateTime m_runStart;
    QDateTime m_runEnd;

    RunEndLatch m_end;

    // Last, so that the threads are gone before anything they use.
    RunThreads m_threads{m_gate};
};

} // namespace rs
