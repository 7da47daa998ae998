#pragma once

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

namespace rs {

class Database;
class PageFetcher;
class RunHost;

// What an attribute download takes when it starts.
struct AttributeDownloadConfig
{
    Site site = Site::Alibaba;
    QString databasePath;
    SiteHosts hosts;
    FetcherSettings fetcher; // proxy
    ProUpdate options;       // retry count and time-out
    qint64 categoryRow = 0;  // the category's row ID: the attributes' cID
    qint64 siteCid = 0;      // the category's id on its site, used in the addresses
};

// The download of one category's attributes and values with one worker, including dependent attributes: an
// attribute that appears under a value of another is stored with the row IDs of that attribute (fID) and value
// (vID). Rows are updated or added, never deleted.
class AttributeDownload final
{
public:
    AttributeDownload(AttributeDownloadConfig config, RunHost &host);
    // Stops the worker and waits for it.
    ~AttributeDownload();
    AttributeDownload(const AttributeDownload &) = delete;
    AttributeDownload &operator=(const AttributeDownload &) = delete;

    // Called on the worker's thread when the download has ended by itself.
    void setFinishedHandler(std::function<void()> finished) { m_finished = std::move(finished); }

    void start();
    void pause();
    void resume();
    void stop();
    bool isPaused() const { return m_gate.isPaused(); }
    // Blocks until the download has ended by itself or was stopped, and its worker has ended.
    void waitEnded();

    QStringList summary() const;
    void logSummary();
    QStringList failedPages() const;
    WorkerSlot slot() const;

private:
    struct Worker;
    void run();
    bool readCookies(Worker &worker);
    bool ReadAliAttributes(Worker &worker, const QString &path, int level, qint64 parentValueRow,
                           qint64 parentAttributeRow);
    bool ReadTbAttributes(Worker &worker);
    void log(const QString &piece, bool success = false);
    void end();

    const AttributeDownloadConfig m_config;
    RunHost &m_host;
    RunGate m_gate;
    std::function<void()> m_finished;

    mutable std::shared_mutex m_lock; // guards the slot and the failed pages
    WorkerSlot m_slot{1, false, 0};
    QStringList m_failedPages;
    QDateTime m_runStart;
    QDateTime m_runEnd;

    RunEndLatch m_end;
    // Last, so that the thread is gone before anything it uses.
    RunThreads m_threads{m_gate};
};

} // namespace rs
