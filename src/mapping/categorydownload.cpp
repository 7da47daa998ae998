/*
 * Downloads a site's category tree in two phases and stores every level through StoreCategory. A
 * first worker signs in (Alibaba only) and reads and stores the top-level list. startSecondPhase()
 * then starts up to threadNum workers that claim top categories by ticket and walk each subtree
 * depth first. Counters, slots, failed pages, the cookie and the resume list are shared under
 * m_runLock, and database writes are serialized by m_storeMutex. The run ends through endRun()
 * when the last worker leaves, or through stop(); either sets m_end, which waitEnded() blocks on.
 */
#include "mapping/categorydownload.h"

#include "foundation/database/database.h"
#include "foundation/settings/settingsstore.h"
#include "mapping/categorylist.h"
#include "run/logtime.h"
#include "run/runhost.h"
#include "web/pagefetcher.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString SaveFailed = SettingsStore::saveFailedMessage();
// Reported, with no retry, when the top-level page parses to no categories.
const QString EmptyTopLevel = u"开始页码大于结束页码！请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s;

QString n(qint64 value)
{
    return QString::number(value);
}

} // namespace

// Builds the resume prompt from the saved progress: with lastCatTotal 40 and lastCatCurr 25, it
// names 25 done and 40 - 25 = 15 left.
QString resumeQuestion(const LastCatAli &last)
{
    return u"上次下载类目尚未完成，进度：\r\n成功下载 "_s + n(last.lastCatCurr) + u" 个【一级】类目，还剩 "_s +
           n(last.lastCatTotal - last.lastCatCurr) + u" 个【一级】类目未下载。"_s + u"\r\n\r\n"_s +
           u"是否选择继续下载剩余的类目？"_s + u"\r\n"_s + u"选“是”：继续下载未完成的类目！"_s + u"\r\n"_s +
           u"选“否”：从头开始下载全部类目！"_s + u"\r\n"_s + u"选“取消”：不执行任何操作！"_s;
}

// Per-thread state: its own fetcher and counts, plus the category being read. walk() sets that
// category before each recursive read, and the log lines quote it.
struct CategoryDownload::Worker
{
    Worker(int number, bool second, const FetcherSettings &settings, const std::atomic<bool> *stop)
        : workerNo(number), secondPhase(second), fetcher(settings, stop)
    {
    }
    int workerNo;
    bool secondPhase;
    PageFetcher fetcher;
    // succeeded includes skipped categories; failed is mirrored into m_liveFailed so that stop()
    // can total it while the worker runs.
    int claimed = 0;
    int succeeded = 0;
    int failed = 0;
    // The category whose list is read, as the log lines name it.
    QString name;
    qint64 cid = 0;
    int position = 0;
    int count = 0;
    QString address;
    QString lastError;
};

CategoryDownload::CategoryDownload(CategoryDownloadConfig config, RunHost &host, SettingsStore *settings)
    : m_config(std::move(config)), m_host(host), m_settings(settings)
{
}

CategoryDownload::~CategoryDownload() = default;

void CategoryDownload::start(bool resumeSkip)
{
    const bool alibaba = m_config.site == Site::Alibaba;
    {
        std::unique_lock lock(m_runLock);
        // Resuming needs both the Alibaba site and a settings store. Otherwise the saved progress
        // is reset, so the list of finished ids starts as the bare "|".
        m_resumeSkip = alibaba && resumeSkip && m_settings;
        m_lastCatIds = u"|"_s;
        if (alibaba && m_settings) {
            if (m_resumeSkip) {
                m_lastCatIds = m_settings->values()->lastCatAli.lastCatId;
            } else {
                m_settings->update([](SettingsValues &values) {
                    values.lastCatAli.lastCatId = u"|"_s;
                    values.lastCatAli.lastCatCurr = 0;
                    values.lastCatAli.lastCatTotal = 0;
                });
            }
        }
        // Each start resets all run state; one slot stands for the first worker until
        // startSecondPhase() replaces the slots.
        m_counts = Counts{};
        m_nextIndex = 1;
        m_failedPages.clear();
        m_slots = {WorkerSlot{1, false, 0}};
        m_liveFailed.assign(1, 0);
        m_runStart = {};
        m_runEnd = {};
    }
    // Cleared before the thread starts, so waitEnded() waits for this run's end and not an earlier
    // one.
    m_end.clear();
    m_host.appendLog(0, logTime() + u" : 正在导向所有类目页面，请稍候..."_s);
    m_threads.start([this] { runFirstWorker(); });
}

void CategoryDownload::pause()
{
    logAll(u"  正在暂停程序..."_s);
    m_gate.pause();
    logAll(u" : 成功..."_s);
}

void CategoryDownload::resume()
{
    logAll(u" : 正在恢复程序..."_s);
    m_gate.resume();
}

bool CategoryDownload::stop()
{
    // The workers are halted first, so that the progress written below is the progress of the run.
    logAll(u"  正在终止程序..."_s);
    m_gate.stop();
    // The Alibaba progress is flagged unfinished and written now; endRun() clears the flag only on
    // a complete run. A failed write returns false without setting m_end.
    if (m_config.site == Site::Alibaba && m_settings) {
        m_settings->update([](SettingsValues &values) { values.lastCatAli.lastCat = true; });
        if (!m_settings->WriteLastCatAli()) {
            m_host.showError(SaveFailed);
            return false;
        }
    }
    {
        std::unique_lock lock(m_runLock);
        int failed = 0;
        // A finished worker reports its final count in its slot; a running one gives only its live
        // count so far.
        for (qsizetype i = m_slots.size() - 1; i >= 0; --i) {
            const WorkerSlot &slot = m_slots[i];
            failed += slot.done ? slot.failed : m_liveFailed[size_t(i)];
        }
        m_counts.failedCount = failed;
        m_runEnd = QDateTime::currentDateTime();
    }
    logAll(u" : 成功..."_s);
    // Releases waitEnded(). endRun() returns early once the gate is stopped, so this is the only
    // end of a stopped run.
    m_end.set();
    return true;
}

void CategoryDownload::waitEnded()
{
    m_end.wait();
    m_threads.wait();
}

CategoryDownload::Counts CategoryDownload::counts() const
{
    std::shared_lock lock(m_runLock);
    return m_counts;
}

QStringList CategoryDownload::failedPages() const
{
    std::shared_lock lock(m_runLock);
    return m_failedPages;
}

RunCounters CategoryDownload::slots() const
{
    std::shared_lock lock(m_runLock);
    return m_slots;
}

TCatInfos CategoryDownload::topCategories() const
{
    std::shared_lock lock(m_runLock);
    return m_top;
}

QStringList CategoryDownload::summary() const
{
    std::shared_lock lock(m_runLock);
    const Counts &c = m_counts;
    const bool alibaba = m_config.site == Site::Alibaba;
    QString line = logTime() +
                   (alibaba ? u" : 程序执行完毕，全部【一级】类目数量是 "_s
                            : u" : 程序执行完毕，全部【一级】类目(包含所有子类目)数量是 "_s) +
                   n(c.lastIndex) + u" 个，共下载 "_s + n(c.takenCount) + u" 个【一级】类目，成功 "_s + n(c.doneCount) +
                   u" 个，失败 "_s + n(c.failedCount);
    // Categories taken but neither done nor failed are still being read; when there are none, the
    // "still downloading" part is left out.
    const int busy = c.takenCount - c.doneCount - c.failedCount;
    line += busy == 0 ? u" 个，已经下载了 "_s : u" 个，正在下载 "_s + n(busy) + u" 个，已经下载了 "_s;
    line += n(c.storedTotal) + (alibaba ? u" 个类目(包含所有子类目)！"_s : u" 个类目！"_s);
    QStringList lines{line};
    lines.append(u"程序起始于 "_s + logDateTime(m_runStart));
    lines.append(u"程序结束于 "_s + logDateTime(m_runEnd.isValid() ? m_runEnd : QDateTime::currentDateTime()));
    if (!m_failedPages.isEmpty()) {
        lines.append(u"读取失败的类目页面地址："_s);
        lines.append(m_failedPages);
    }
    lines.append(QString());
    return lines;
}

void CategoryDownload::logSummary()
{
    for (const QString &line : summary())
        m_host.appendLog(0, line);
}

// Every line goes to the main log (panel 0). In the second phase with displayThread on, it is
// repeated in the worker's own panel without the worker prefix, and piece.mid(1) drops the leading
// space unless skipLine keeps the piece whole.
void CategoryDownload::log(const Worker &worker, const QString &piece, bool success, bool skipLine)
{
    const QString time = logTime();
    m_host.appendLog(0, time + (success ? u" : ..线程 "_s : u" : 线程 "_s) + n(worker.workerNo) + piece);
    if (worker.secondPhase && m_config.options.displayThread)
        m_host.appendLog(worker.workerNo, time + (success ? u" : .."_s : u" : "_s) + (skipLine ? piece : piece.mid(1)));
}

void CategoryDownload::logError(const Worker &worker, const QString &error)
{
    log(worker, u" "_s + error + u"\r\n"_s);
}

// Writes to the main log and, with displayThread on, to each worker panel from 1 to workerCount.
// workerCount is read under the lock because the second phase sets it.
void CategoryDownload::logAll(const QString &text)
{
    const QString line = logTime() + text;
    m_host.appendLog(0, line);
    if (m_config.options.displayThread) {
        int workers = 0;
        {
            std::shared_lock lock(m_runLock);
            workers = m_counts.workerCount;
        }
        for (int i = 1; i <= workers; ++i)
            m_host.appendLog(i, line);
    }
}

// Finished workers keep their final failure count here, and stop() prefers it over the live count.
void CategoryDownload::markDone(int workerNo, int failed)
{
    std::unique_lock lock(m_runLock);
    for (WorkerSlot &slot : m_slots) {
        if (slot.workerNo == workerNo) {
            slot.done = true;
            slot.failed = failed;
        }
    }
}

// Makes up to errorCount + 1 sign-in attempts (e.g. errorCount 2 gives 3) and checks the gate
// before each one.
bool CategoryDownload::signIn(Worker &worker)
{
    log(worker, u" 正在获取类目提取权限..."_s);
    const int retries = std::max(0, m_config.options.errorCount);
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (!m_gate.checkpoint())
            return false;
        if (attempt > 0)
            log(worker, u" 登陆帐号失败，正在重新登陆(重试次数："_s + n(attempt) + u'/' + n(retries) + u")，原因："_s +
                            worker.lastError + u"\r\n"_s);
        const FetchResult result = worker.fetcher.MemberSignIn(1);
        if (result.ok) {
            if (attempt > 0)
                log(worker, u" 重新登陆成功！"_s + u"\r\n"_s);
            std::unique_lock lock(m_runLock);
            // The cookie is kept for the second-phase workers, which never sign in, and the
            // credentials are removed from this fetcher's settings once used.
            m_cookie = worker.fetcher.cookieHeader();
            FetcherSettings settings = worker.fetcher.settings();
            settings.memberLoginId.clear();
            settings.memberPassword.clear();
            worker.fetcher.setSettings(settings);
            return true;
        }
        worker.lastError = result.errorText;
    }
    // A stop is not logged as a sign-in failure.
    if (!m_gate.isStopped())
        log(worker, u" 登陆帐号失败，原因："_s + worker.lastError + u"\r\n"_s + u" 线程停止下载！"_s + u"\r\n"_s);
    return false;
}

bool CategoryDownload::store(Worker &worker, const TCatInfos &categories, qint64 parentCid, int level)
{
    // Nothing is written when the scope is not allowed; the store mutex then lets only one worker
    // at a time use the database.
    RunGate::WriteScope scope(m_gate);
    if (!scope.allowed())
        return false;
    std::lock_guard lock(m_storeMutex);
    Result<void> opened;
    // threadConnection gives the connection and reports through opened whether it could be opened.
    Database &db = threadConnection(m_config.databasePath, &opened);
    if (!opened) {
        worker.lastError = u"添加类目失败: "_s + opened.error();
        return false;
    }
    // One transaction per page, so the categories of one list are committed together; the first
    // failing row ends the store with its error text.
    Transaction transaction(db);
    for (const TCatInfo &category : categories) {
        const Result<qint64> stored =
            StoreCategory(db, m_config.site, category.cID, parentCid, level, category.isLower, category.name);
        if (!stored.ok()) {
            worker.lastError = stored.error();
            return false;
        }
    }
    const Result<void> committed = transaction.commit();
    if (!committed) {
        worker.lastError = u"添加类目失败: "_s + committed.error();
        return false;
    }
    return true;
}

// Stopped is checked before failure, so that a stop is not counted as a failed page; an empty list
// gives FailedNoRetry.
CategoryDownload::Read CategoryDownload::readTopLevel(Worker &worker, int attempt)
{
    try {
        if (attempt == 0)
            log(worker, u" 开始读取【一级】类目页面..."_s);
        else
            log(worker, u" 正在重新读取【一级】类目页面(重试次数："_s + n(attempt) + u")..."_s + u"\r\n"_s);
        // Slot 1 is used for Alibaba and slot 2 for Taobao, the same slot whose time-out the
        // worker set.
        const FetchResult page = worker.fetcher.FetchPage(worker.address, m_config.site == Site::Alibaba ? 1 : 2);
        if (m_gate.isStopped())
            return Read::Stopped;
        if (!page.ok || page.body.isEmpty()) {
            worker.lastError =
                u"读取所有类目页面失败: "_s + page.errorText + u"\r\n"_s + u"本页链接："_s + worker.address;
            return Read::Failed;
        }
        // The parsed list is kept before the empty check, so an empty page leaves lastIndex at 0
        // and there is no second phase.
        const TCatInfos top = ParseCategoryList(page.text(), m_config.site);
        {
            std::unique_lock lock(m_runLock);
            m_top = top;
            m_counts.firstIndex = 1;
            m_counts.lastIndex = int(top.size());
        }
        // This total feeds the "left" count of the resume prompt.
        if (m_config.site == Site::Alibaba && m_settings)
            m_settings->update([&](SettingsValues &values) { values.lastCatAli.lastCatTotal = int(top.size()); });
        if (top.isEmpty()) {
            worker.lastError = EmptyTopLevel;
            return Read::FailedNoRetry;
        }
        if (!store(worker, top, 0, 0))
            return m_gate.isStopped() ? Read::Stopped : Read::Failed;
        Counts c;
        {
            std::unique_lock lock(m_runLock);
            m_counts.storedTotal += int(top.size());
            c = m_counts;
        }
        // E.g. firstIndex 1 and lastIndex 30 log 30 categories, from 1 to 30; max keeps the count
        // from going negative.
        log(worker,
            u" 读取成功，【一级】类目总数量是 "_s + n(std::max(0, c.lastIndex - c.firstIndex + 1)) +
                u" 个，下面将从第 "_s + n(c.firstIndex) + u" 个到第 "_s + n(c.lastIndex) + u" 个下载二级及以上类目！"_s,
            true);
    } catch (const std::exception &error) {
        m_host.showError(QString::fromUtf8(error.what()));
    }
    return Read::Success;
}

CategoryDownload::Read CategoryDownload::readChildren(Worker &worker, qint64 parentCid, int level, int attempt,
                                                      TCatInfos &children)
{
    // children is empty on every path that is not a stored success, so walk() never recurses into
    // a list that was not stored.
    children.clear();
    try {
        // E.g. position 3 of 12 gives "3/12" in the log line.
        const QString place = n(worker.position) + u'/' + n(worker.count);
        const QString named = worker.name + u'(' + n(worker.cid) + u")..."_s;
        if (attempt == 0)
            log(worker, u" 正在读取"_s + LevelName(level) + u"类目的第 "_s + place + u" 个："_s + named);
        else
            log(worker, u" 正在重新读取"_s + LevelName(level) + u"类目的第 "_s + place + u" 个(重试次数："_s +
                            n(attempt) + u")："_s + named);
        const FetchResult page = worker.fetcher.FetchPage(worker.address, m_config.site == Site::Alibaba ? 1 : 2);
        if (m_gate.isStopped())
            return Read::Stopped;
        if (!page.ok || page.body.isEmpty()) {
            worker.lastError = u"读取类目失败: "_s + page.errorText + u"\r\n"_s + u"本页链接："_s + worker.address;
            return Read::Failed;
        }
        children = ParseCategoryList(page.text(), m_config.site);
        if (!store(worker, children, parentCid, level)) {
            children.clear();
            return m_gate.isStopped() ? Read::Stopped : Read::Failed;
        }
        {
            std::unique_lock lock(m_runLock);
            m_counts.storedTotal += int(children.size());
        }
        log(worker,
            (attempt == 0 ? u" 读取成功， 共提取了 "_s : u" 重新读取成功， 共提取了 "_s) + n(children.size()) +
                u" 个"_s + LevelName(level + 1) + u"类目！"_s,
            true);
    } catch (const std::exception &error) {
        children.clear();
        m_host.showError(QString::fromUtf8(error.what()));
    }
    return Read::Success;
}

// Reads the children of parentCid at level + 1 with up to errorCount retries, then descends depth
// first into each child not flagged isLower. Any failure or stop below ends the whole top category
// with false, while categories stored before that stay stored.
bool CategoryDownload::walk(Worker &worker, qint64 parentCid, int level)
{
    const int current = level + 1;
    const int retries = std::max(0, m_config.options.errorCount);
    TCatInfos children;
    bool read = false;
    for (int attempt = 0; attempt <= retries && !read; ++attempt) {
        if (!m_gate.checkpoint())
            return false;
        const Read result = readChildren(worker, parentCid, current, attempt, children);
        if (result == Read::Stopped)
            return false;
        if (result == Read::Success)
            read = true;
        else
            logError(worker, worker.lastError);
    }
    if (!read)
        return false;
    const int count = int(children.size());
    for (int i = 0; i < count; ++i) {
        const TCatInfo &child = children[i];
        if (child.isLower)
            continue;
        // These fields name the child being read, so readChildren's log lines and a failed page
        // address point at the deepest category tried.
        worker.name = child.name;
        worker.cid = child.cID;
        worker.position = i + 1;
        worker.count = count;
        worker.address = categoryListAddress(m_config.site, m_config.hosts, child.cID);
        if (!walk(worker, child.cID, current))
            return false;
    }
    return true;
}

void CategoryDownload::runFirstWorker()
{
    FetcherSettings settings = m_config.fetcher;
    // Only the time-out slot of the site in use is overridden.
    settings.timeoutSlots[m_config.site == Site::Alibaba ? 1 : 2] = m_config.options.timeout;
    Worker worker(1, false, settings, &m_gate.stopFlag());

    // Taobao needs no sign-in. A failed Alibaba sign-in skips the top-level read, still marks the
    // worker done, and startSecondPhase() then finds no categories and ends the run.
    const bool signedIn = m_config.site != Site::Alibaba || signIn(worker);
    if (signedIn) {
        {
            std::unique_lock lock(m_runLock);
            m_runStart = QDateTime::currentDateTime();
        }
        worker.address = categoryListAddress(m_config.site, m_config.hosts, 0);
        const int retries = std::max(0, m_config.options.errorCount);
        bool read = false;
        for (int attempt = 0; attempt <= retries && !read; ++attempt) {
            if (!m_gate.checkpoint())
                return;
            const Read result = readTopLevel(worker, attempt);
            if (result == Read::Stopped)
                return;
            if (result == Read::Success) {
                read = true;
                break;
            }
            logError(worker, worker.lastError);
            if (result == Read::FailedNoRetry)
                break;
        }
        // The top-level page counts as one failed page of worker 1.
        if (!read) {
            std::unique_lock lock(m_runLock);
            m_failedPages.append(worker.address);
            ++worker.failed;
            m_liveFailed[0] = worker.failed;
        }
    }
    markDone(1, worker.failed);
    // A stopped run is ended by stop(), not by the second phase.
    if (m_gate.isStopped())
        return;
    startSecondPhase();
}

void CategoryDownload::startSecondPhase()
{
    int workers = 0;
    {
        std::unique_lock lock(m_runLock);
        // A second phase runs only when firstIndex is below lastIndex. The worker count is
        // threadNum clamped to at least 1 and at most the number of top categories, e.g. threadNum
        // 8 and 5 categories give 5 workers.
        if (m_counts.firstIndex < m_counts.lastIndex) {
            workers = std::min(std::max(1, m_config.options.threadNum), m_counts.lastIndex - m_counts.firstIndex + 1);
            m_counts.workerCount = workers;
            // Tickets are pre-incremented, so starting one below firstIndex makes the first ticket
            // equal firstIndex.
            m_nextIndex = m_counts.firstIndex - 1;
            m_slots.clear();
            for (int i = 1; i <= workers; ++i)
                m_slots.append(WorkerSlot{i, false, 0});
            m_liveFailed.assign(size_t(workers), 0);
        }
    }
    if (workers == 0) {
        endRun();
        return;
    }
    m_threads.start(workers, [this](int workerNo) { runSecondWorker(workerNo); });
}

void CategoryDownload::runSecondWorker(int workerNo)
{
    FetcherSettings settings = m_config.fetcher;
    // Second-phase fetchers never sign in; on Alibaba they reuse the cookie that worker 1 got.
    settings.memberLoginId.clear();
    settings.memberPassword.clear();
    settings.timeoutSlots[m_config.site == Site::Alibaba ? 1 : 2] = m_config.options.timeout;
    Worker worker(workerNo, true, settings, &m_gate.stopFlag());
    const bool alibaba = m_config.site == Site::Alibaba;
    int ticket = 0;
    int last = 0;
    {
        std::shared_lock lock(m_runLock);
        if (alibaba)
            worker.fetcher.setCookieHeader(m_cookie);
        last = m_counts.lastIndex;
    }

    for (;;) {
        if (!m_gate.checkpoint())
            return;
        TCatInfo category;
        {
            std::unique_lock lock(m_runLock);
            // The ticket is a 1-based index into m_top. Each worker that finds no work still
            // increments m_nextIndex once, and the end check below relies on that.
            ticket = ++m_nextIndex;
            if (ticket > m_counts.lastIndex)
                break;
            m_counts.takenCount = ticket;
            category = m_top[ticket - 1];
        }
        ++worker.claimed;
        worker.name = category.name;
        worker.cid = category.cID;
        worker.position = ticket;
        worker.count = last;
        worker.address = categoryListAddress(m_config.site, m_config.hosts, category.cID);

        // When resuming, ids are matched with a bar on each side, e.g. "|123|" in "|45|123|", so
        // 12 never matches 123. A skipped category counts as done and as succeeded.
        if (alibaba && m_resumeSkip) {
            bool skip = false;
            {
                std::unique_lock lock(m_runLock);
                if (m_lastCatIds.contains(u'|' + n(category.cID) + u'|')) {
                    skip = true;
                    const int done = ++m_counts.doneCount;
                    if (m_settings)
                        m_settings->update([done](SettingsValues &values) { values.lastCatAli.lastCatCurr = done; });
                }
            }
            if (skip) {
                ++worker.succeeded;
                log(worker,
                    u" 【一级】类目："_s + category.name + u'(' + n(category.cID) +
                        u") 上次已经成功下载，自动跳过..."_s,
                    false, true);
                continue;
            }
        }

        // Top categories are stored at level 0, so their children are read as level 1.
        const bool walked = walk(worker, category.cID, 0);
        // A stopped walk counts as neither done nor failed, because stop() totals the run.
        if (m_gate.isStopped())
            return;
        std::unique_lock lock(m_runLock);
        if (walked) {
            const int done = ++m_counts.doneCount;
            if (alibaba) {
                // The id is appended behind its bar, keeping the "|id|id|" form that the resume
                // check searches.
                m_lastCatIds += n(category.cID) + u'|';
                if (m_settings) {
                    const QString ids = m_lastCatIds;
                    // stop() and endRun() later call WriteLastCatAli on these values.
                    m_settings->update([done, ids](SettingsValues &values) {
                        values.lastCatAli.lastCatCurr = done;
                        values.lastCatAli.lastCatId = ids;
                    });
                }
            }
            ++worker.succeeded;
        } else {
            m_failedPages.append(worker.address);
            ++worker.failed;
            m_liveFailed[size_t(workerNo - 1)] = worker.failed;
        }
    }

    // Claimed minus succeeded, less failed, is the count still open; when it is 0, that part of
    // the log line is left out.
    const int busy = worker.claimed - worker.succeeded;
    log(worker, u" 执行完毕，共下载 "_s + n(worker.claimed) + u" 个【一级】类目(包含所有子类目), 成功 "_s +
                    n(worker.succeeded) + u" 个，失败 "_s + n(worker.failed) +
                    (busy == worker.failed ? u" 个"_s + u"\r\n"_s
                                           : u" 个，正在下载 "_s + n(busy - worker.failed) + u" 个"_s + u"\r\n"_s));
    int workers = 0;
    {
        std::unique_lock lock(m_runLock);
        m_counts.failedCount += worker.failed;
        workers = m_counts.workerCount;
        last = m_counts.lastIndex;
    }
    markDone(workerNo, worker.failed);
    // Each worker leaves on a ticket past lastIndex, so the worker that drew ticket lastIndex +
    // workerCount is the last to leave and ends the run. E.g. with 5 categories and 3 workers the
    // tickets are 6, 7 and 8, and the holder of 8 ends it.
    if (ticket == last + workers)
        endRun();
}

void CategoryDownload::endRun()
{
    if (m_gate.isStopped())
        return;
    bool saved = true;
    if (m_config.site == Site::Alibaba && m_settings) {
        // A complete run leaves nothing to resume: the id list goes back to "|" and the unfinished
        // flag is cleared.
        m_settings->update([](SettingsValues &values) {
            values.lastCatAli.lastCatId = u"|"_s;
            values.lastCatAli.lastCat = false;
        });
        saved = m_settings->WriteLastCatAli().ok();
        if (!saved)
            m_host.showError(SaveFailed);
    }
    {
        std::unique_lock lock(m_runLock);
        m_runEnd = QDateTime::currentDateTime();
    }
    // The finished handler runs only after the progress was saved, while m_end is set either way.
    if (saved && m_finished)
        m_finished();
    m_end.set();
}

} // namespace rs
