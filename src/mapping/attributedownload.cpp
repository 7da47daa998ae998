/*
 * Downloads one category's attribute tree from Alibaba or Taobao on a single worker thread and
 * stores every attribute and value through StoreAttribute and StoreAttributeValue. start() resets
 * the shared state and runs run() on the thread pool. run() logs in first for Alibaba, then reads
 * the category page with retries. Alibaba reads recurse into each value's dependent attributes
 * along a path of chosen values. Taobao reads store the whole answer in one transaction, in passes
 * ordered by parent. m_gate carries pause and stop; m_lock guards the run times, failed pages and
 * slot. Both end() and stop() set m_end, which waitEnded() waits on before joining the thread.
 */
#include "mapping/attributedownload.h"

#include "foundation/database/database.h"
#include "mapping/attributeanswer.h"
#include "mapping/categorylist.h"
#include "run/logtime.h"
#include "run/runhost.h"
#include "web/pagefetcher.h"

#include <QRandomGenerator>

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString n(qint64 value)
{
    return QString::number(value);
}

// Draws from the global generator; used as the random callback suffix of Alibaba child page
// addresses.
QString randomDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return digits;
}

// A store that failed: the read fails with the store's text.
struct StoreFailure final
{
    QString text;
};

// A text the answer should hold as a boolean and does not: an unexpected error of the read.
class BadAnswer final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// State of the single worker thread. address is the page read last, and it is also what goes into
// the failed pages.
struct AttributeDownload::Worker
{
    // The fetcher gets the gate's stop flag.
    Worker(const FetcherSettings &settings, const std::atomic<bool> *stop) : fetcher(settings, stop) {}
    PageFetcher fetcher;
    Database *db = nullptr;
    QString address;
    int attempt = 0;
    int failed = 0;
    QString lastError;
    // The attribute and value whose dependent attributes are read, as the log lines name them.
    QString attributeId;
    QString attributeName;
    QString valueId;
    QString valueText;
};

AttributeDownload::AttributeDownload(AttributeDownloadConfig config, RunHost &host)
    : m_config(std::move(config)), m_host(host)
{
}

AttributeDownload::~AttributeDownload() = default;

void AttributeDownload::start()
{
    {
        std::unique_lock lock(m_lock);
        m_failedPages.clear();
        // Reset before the thread starts, so slot() never shows the previous run's state.
        m_slot = WorkerSlot{1, false, 0};
    }
    // Cleared before the thread starts, so that waitEnded() waits for this run and not the
    // previous one.
    m_end.clear();
    m_host.appendLog(0, logTime() + u" : 正在导向当前类目的属性页面，请稍候..."_s);
    m_threads.start([this] { run(); });
}

void AttributeDownload::pause()
{
    m_host.appendLog(0, logTime() + u"  正在暂停程序..."_s);
    m_gate.pause();
    m_host.appendLog(0, logTime() + u" : 成功..."_s);
}

void AttributeDownload::resume()
{
    m_host.appendLog(0, logTime() + u" : 正在恢复程序..."_s);
    m_gate.resume();
}

void AttributeDownload::stop()
{
    m_host.appendLog(0, logTime() + u"  正在终止程序..."_s);
    m_gate.stop();
    m_host.appendLog(0, logTime() + u" : 成功..."_s);
    {
        std::unique_lock lock(m_lock);
        // stop() records the end time and sets m_end itself, because end() returns early once the
        // gate is stopped.
        m_runEnd = QDateTime::currentDateTime();
    }
    m_end.set();
}

void AttributeDownload::waitEnded()
{
    m_end.wait();
    // The event comes first, then the join; after a stop, the event is already set, and only the
    // thread is waited for.
    m_threads.wait();
}

QStringList AttributeDownload::summary() const
{
    std::shared_lock lock(m_lock);
    QStringList lines{logTime() + u" : 程序执行完毕！"_s, u"程序起始于 "_s + logDateTime(m_runStart),
                      u"程序结束于 "_s + logDateTime(m_runEnd.isValid() ? m_runEnd : QDateTime::currentDateTime())};
    if (!m_failedPages.isEmpty()) {
        lines.append(u"读取失败的属性页面地址："_s);
        lines.append(m_failedPages);
    }
    lines.append(QString());
    return lines;
}

void AttributeDownload::logSummary()
{
    for (const QString &line : summary())
        m_host.appendLog(0, line);
}

QStringList AttributeDownload::failedPages() const
{
    std::shared_lock lock(m_lock);
    return m_failedPages;
}

WorkerSlot AttributeDownload::slot() const
{
    std::shared_lock lock(m_lock);
    return m_slot;
}

void AttributeDownload::log(const QString &piece, bool success)
{
    m_host.appendLog(0, logTime() + (success ? u" : ..线程 1"_s : u" : 线程 1"_s) + piece);
}

bool AttributeDownload::readCookies(Worker &worker)
{
    log(u" 正在获取属性提取权限..."_s);
    // A negative errorCount counts as 0, and there are retries + 1 attempts; errorCount 2 gives
    // three.
    const int retries = std::max(0, m_config.options.errorCount);
    const QString address = u"http://"_s + m_config.hosts.aliMainHost + u"/member/signin.htm"_s;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (!m_gate.checkpoint())
            return false;
        if (attempt > 0)
            log(u" 登陆帐号失败，正在重新登陆(重试次数："_s + n(attempt) + u'/' + n(retries) + u")，原因："_s +
                worker.lastError + u"\r\n"_s);
        // Cookies are captured only around the sign-in fetch; on success, the collected cookies
        // become the header of every later request.
        worker.fetcher.CaptureCookies(true);
        const FetchResult page = worker.fetcher.FetchPage(address, 3);
        worker.fetcher.CaptureCookies(false);
        if (page.ok && !page.body.isEmpty()) {
            worker.fetcher.setCookieHeader(worker.fetcher.cookieStore().header());
            if (attempt > 0)
                log(u" 重新登陆成功！"_s + u"\r\n"_s);
            return true;
        }
        // Kept for the next attempt's log line and for the final failure line.
        worker.lastError = page.ok ? u"页面无内容"_s : page.errorText;
    }
    // No failure line when the stop caused the failure.
    if (!m_gate.isStopped())
        log(u" 登陆帐号失败，原因："_s + worker.lastError + u"\r\n"_s + u" 线程停止下载！"_s + u"\r\n"_s);
    return false;
}

void AttributeDownload::run()
{
    // A copy without member credentials; the configured timeout goes into the site's own slot.
    FetcherSettings settings = m_config.fetcher;
    settings.memberLoginId.clear();
    settings.memberPassword.clear();
    settings.timeoutSlots[m_config.site == Site::Alibaba ? 3 : 0] = m_config.options.timeout;
    Worker worker(settings, &m_gate.stopFlag());
    Result<void> opened;
    // Opening is tried once; a failure is turned into each attempt's error, so it uses up every
    // retry and ends in the failed pages.
    worker.db = &threadConnection(m_config.databasePath, &opened);

    const bool alibaba = m_config.site == Site::Alibaba;
    // Taobao needs no login. A failed login skips the read, yet the slot is still marked done.
    if (!alibaba || readCookies(worker)) {
        {
            std::unique_lock lock(m_lock);
            m_runStart = QDateTime::currentDateTime();
        }
        const int retries = std::max(0, m_config.options.errorCount);
        bool read = false;
        for (worker.attempt = 0; worker.attempt <= retries && !read; ++worker.attempt) {
            if (!m_gate.checkpoint())
                return;
            worker.address = alibaba ? u"http://"_s + m_config.hosts.aliOfferPostHost +
                                           u"/offer/post/json/featureParameters.htm?categoryId="_s +
                                           n(m_config.siteCid) + u"&featureType=product&type=sale"_s
                                     : u"http://"_s + m_config.hosts.tbOpenHost +
                                           u"/api_tool/props/ajaxProps.php?action=props&cid="_s + n(m_config.siteCid) +
                                           u"&restBool=false"_s;
            if (!opened) {
                worker.lastError = u"添加属性值失败: "_s + opened.error();
            } else {
                try {
                    read = alibaba ? ReadAliAttributes(worker, {}, 0, 0, 0) : ReadTbAttributes(worker);
                } catch (const std::exception &error) {
                    m_host.showError(QString::fromUtf8(error.what()));
                    read = true;
                }
            }
            // A stop leaves without updating the slot or calling end(); stop() has already set the
            // end time and m_end.
            if (m_gate.isStopped())
                return;
            if (!read)
                log(u" "_s + worker.lastError + u"\r\n"_s);
        }
        if (!read) {
            std::unique_lock lock(m_lock);
            // For Alibaba, the address is the last one fetched, which may be a child page deep in
            // the tree.
            m_failedPages.append(worker.address);
            ++worker.failed;
        }
    }
    {
        std::unique_lock lock(m_lock);
        m_slot.done = true;
        m_slot.failed = worker.failed;
    }
    // end() only acts when the run was not stopped.
    end();
}

void AttributeDownload::end()
{
    if (m_gate.isStopped())
        return;
    {
        std::unique_lock lock(m_lock);
        m_runEnd = QDateTime::currentDateTime();
    }
    // The finish callback runs before m_end is set, so waitEnded() returns only after it.
    if (m_finished)
        m_finished();
    m_end.set();
}

bool AttributeDownload::ReadAliAttributes(Worker &worker, const QString &path, int level, qint64 parentValueRow,
                                          qint64 parentAttributeRow)
{
    // Level 1 is the category page; each recursion goes one level deeper.
    ++level;
    // The attribute and value whose dependent attributes this read lists.
    const QString parentFid = worker.attributeId;
    const QString parentName = worker.attributeName;
    const QString parentVid = worker.valueId;
    const QString parentValue = worker.valueText;
    if (level == 1) {
        if (worker.attempt == 0)
            log(u" 开始读取属性页面..."_s);
        else
            log(u" 正在重新读取属性页面(重试次数："_s + n(worker.attempt) + u")..."_s + u"\r\n"_s);
    } else {
        log(u" 开始读取"_s + LevelName(level - 1) + u"属性["_s + parentFid + u'|' + parentName + u"]选项["_s +
            parentVid + u'|' + parentValue + u"]下面的"_s + LevelName(level) + u"属性页面..."_s);
    }

    const FetchResult page = worker.fetcher.FetchPage(worker.address, 3);
    if (!page.ok || page.body.isEmpty()) {
        worker.lastError = u"读取所有属性页面失败: "_s + page.errorText + u"\r\n"_s + u"本页链接："_s + worker.address;
        return false;
    }
    const QList<AliAttributeItem> items = ReadAliAttributeAnswer(page.text(), level == 1);

    for (const AliAttributeItem &item : items) {
        if (item.fid.isEmpty())
            continue;
        const QString &fid = item.fid;
        const QString &name = item.name;
        // A placeholder, replaced inside the write scope.
        Result<qint64> attribute = Error{};
        {
            RunGate::WriteScope scope(m_gate);
            // When the gate refuses the write, the read ends unfinished and reports failure.
            if (!scope.allowed())
                return false;
            // Top-level attributes have parent rows 0; deeper ones carry the stored attribute and
            // value above them.
            attribute = StoreAttribute(*worker.db, Site::Alibaba, m_config.categoryRow, fid.toLongLong(), name,
                                       item.required, item.inputType, parentAttributeRow, parentValueRow);
        }
        if (!attribute.ok()) {
            worker.lastError = attribute.error();
            return false;
        }
        for (const AliAttributeValue &value : item.values) {
            const QString &vid = value.vid;
            const QString &text = value.text;
            Result<qint64> stored = Error{};
            {
                RunGate::WriteScope scope(m_gate);
                if (!scope.allowed())
                    return false;
                stored = StoreAttributeValue(*worker.db, Site::Alibaba, attribute.value(), vid.toLongLong(), text);
            }
            if (!stored.ok()) {
                worker.lastError = stored.error();
                return false;
            }
            // Only items that list dependent attributes descend, once for each of their values.
            if (!item.hasChildren)
                continue;
            if (!m_gate.checkpoint())
                return false;
            // The path names every value chosen above this one, so that each level is asked under its whole path.
            const QString childPath = (level == 1 ? u"&pathValues="_s : path + u'>') + fid + u':' + vid;
            worker.address = u"http://"_s + m_config.hosts.aliProductInfoHost +
                             u"/spu/ajax/getLevelInfoByPath.htm?catId="_s + n(m_config.siteCid) + childPath +
                             u"&callback=rnd"_s + randomDigits(14);
            worker.attributeId = fid;
            worker.attributeName = name;
            worker.valueId = vid;
            worker.valueText = text;
            // A failure at any depth ends the whole read; the retry in run() starts again from the
            // category page.
            if (!ReadAliAttributes(worker, childPath, level, stored.value(), attribute.value()))
                return false;
        }
    }

    worker.attributeId = parentFid;
    worker.attributeName = parentName;
    worker.valueId = parentVid;
    worker.valueText = parentValue;
    // The count includes items without an attribute number, which were passed over.
    if (level == 1)
        log(u" 属性页面全部读取成功，一级属性总数量是 "_s + n(items.size()) + u" 个！"_s, true);
    else
        log(u" 选项["_s + parentVid + u'|' + parentValue + u"]下面的"_s + LevelName(level) +
            u"属性页面读取成功，该级别属性总数量是 "_s + n(items.size()) + u" 个！"_s);
    return true;
}

bool AttributeDownload::ReadTbAttributes(Worker &worker)
{
    if (worker.attempt == 0)
        log(u" 开始读取属性页面..."_s);
    else
        log(u" 正在重新读取属性页面(重试次数："_s + n(worker.attempt) + u")..."_s + u"\r\n"_s);
    const FetchResult page = worker.fetcher.FetchPage(worker.address, 0);
    if (!page.ok || page.body.isEmpty()) {
        worker.lastError = u"读取所有属性页面失败: "_s + page.errorText + u"\r\n"_s + u"本页链接："_s + worker.address;
        return false;
    }
    // The body is decoded as UTF-8 before parsing.
    TbAttributeAnswer answer = ReadTbAttributeAnswer(QString::fromUtf8(page.body));
    QList<TbAttributeItem> &attributes = answer.attributes;
    QList<TbAttributeValue> &values = answer.values;
    const qsizetype total = answer.total;

    Database &db = *worker.db;
    // One write scope and one transaction hold the whole Taobao answer.
    RunGate::WriteScope scope(m_gate);
    if (!scope.allowed())
        return false;
    Transaction transaction(db);
    // Gives the first column, and the second through the pointer; an empty text when there is no
    // row. The statement's status is not checked here, so a failed query reads as "no row".
    const auto firstText = [&db](const QString &sql, std::initializer_list<QVariant> bound, QString *second) {
        Statement statement = db.prepare(sql);
        statement.bindAll(bound);
        if (!statement.next())
            return QString();
        if (second)
            *second = statement.text(1);
        return statement.text(0);
    };

    // Passes over the attributes: one whose parent attribute or value is not stored yet waits for a later pass.
    // An answer the read cannot understand ends it, keeping what was stored before.
    try {
        // Example: a child attribute listed before its parent is skipped in the first pass and
        // stored in the next, once its parent row exists.
        while (!attributes.isEmpty()) {
            bool storedAny = false;
            qsizetype i = 0;
            while (i < attributes.size()) {
                const TbAttributeItem &item = attributes[i];
                const QString &parentPid = item.parentPid;
                QString parentName;
                qint64 fID = 0;
                if (parentPid != u"0"_s) {
                    // The parent is looked up by pid within this category; no row gives an empty
                    // text, and so 0.
                    fID = firstText(u"Select ID,pName From TbPro where pID = ? and cID = ? Order by ID LIMIT 1"_s,
                                    {parentPid, m_config.categoryRow}, &parentName)
                              .toLongLong();
                    if (fID == 0) {
                        ++i;
                        continue;
                    }
                }
                const QString &parentVid = item.parentVid;
                QString parentValue;
                qint64 vID = 0;
                if (parentVid != u"0"_s) {
                    // The parent value is looked up under the parent attribute's row.
                    vID = firstText(u"Select ID,vName From TbVal where vID = ? and pID = ? Order by ID LIMIT 1"_s,
                                    {parentVid, fID}, &parentValue)
                              .toLongLong();
                    if (vID == 0) {
                        ++i;
                        continue;
                    }
                }
                const QString &pid = item.pid;
                const QString &name = item.name;
                if (parentPid != u"0"_s)
                    log(u" 开始读取属性["_s + parentPid + u'|' + parentName + u"选项["_s + parentVid + u'|' +
                        parentValue + u"]下面的属性["_s + pid + u'|' + name + u"]..."_s);
                else
                    log(u" 正在读取属性["_s + pid + u'|' + name + u"]..."_s);
                // A "must" that is no boolean text makes the whole answer unreadable.
                if (!item.required)
                    throw BadAnswer("属性[" + pid.toStdString() + "]的必填标记无法识别");
                const Result<qint64> attribute =
                    StoreAttribute(db, Site::Taobao, m_config.categoryRow, pid.toLongLong(), name, *item.required,
                                   item.inputType, fID, vID);
                if (!attribute.ok()) {
                    worker.lastError = attribute.error();
                    return false;
                }
                int count = 0;
                // Stored values are removed from the list, so later attributes and passes scan
                // fewer. If a pid comes twice, its values go to the first one stored.
                for (qsizetype v = 0; v < values.size();) {
                    if (values[v].pid != pid) {
                        ++v;
                        continue;
                    }
                    const Result<qint64> stored = StoreAttributeValue(db, Site::Taobao, attribute.value(),
                                                                      values[v].vid.toLongLong(), values[v].text);
                    if (!stored.ok()) {
                        worker.lastError = stored.error();
                        return false;
                    }
                    ++count;
                    values.removeAt(v);
                }
                log(u" 读取成功，选项总数量是 "_s + n(count) + u" 个！"_s);
                // i is not advanced: the removal moves the next attribute into place i.
                attributes.removeAt(i);
                storedAny = true;
            }
            // A pass that stores nothing makes no progress, so the remaining attributes can never
            // be stored.
            if (!storedAny) {
                // The rest wait for parents that this answer never gives: they stay unstored.
                QStringList left;
                for (const TbAttributeItem &item : std::as_const(attributes))
                    left.append(u'[' + item.pid + u'|' + item.name + u']');
                log(u" 以下属性的父属性或父属性值不存在，未能保存："_s + left.join(u' ') + u"\r\n"_s);
                break;
            }
        }
    } catch (const BadAnswer &) {
        // The rows stored before the bad attribute are committed, and the exception goes on to
        // run(), which shows it.
        static_cast<void>(transaction.commit());
        throw;
    }
    const Result<void> committed = transaction.commit();
    if (!committed) {
        worker.lastError = u"添加属性值失败: "_s + committed.error();
        return false;
    }
    // The count is the answer's total, sale attributes and any attributes left unstored included.
    log(u" 属性页面全部读取成功，一级属性总数量是 "_s + n(total) + u" 个！"_s, true);
    return true;
}

} // namespace rs
