#include "shell/runcontrol.h"

#include "foundation/text/address.h"
#include "foundation/text/addresskind.h"
#include "listing/addressclassifier.h"
#include "listing/listrun.h"
#include "listing/productstore.h"
#include "run/fetchersetup.h"
#include "run/logtime.h"
#include "run/runhost.h"
#include "shell/engine.h"
#include "shell/messages.h"
#include "shell/prompter.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString AskAddressFormat = u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s;
const QString AddressFormatHelp = u"help/Help.asp#AddressFormat"_s;

} // namespace

RunControl::RunControl(Engine &engine, RunHost &host, Prompter &prompter, QObject *parent)
    : QObject(parent), m_engine(engine), m_host(host), m_prompter(prompter)
{
}

RunControl::~RunControl() = default;

void RunControl::log(const QString &line)
{
    m_host.appendLog(0, line);
}

void RunControl::setMode(RunMode mode)
{
    m_mode = mode;
    m_paused = false;
    if (mode != RunMode::Idle)
        m_runStart = QDateTime::currentDateTime();
    Q_EMIT stateChanged();
}

RunControl::ListStart RunControl::startListRun(const QString &addressText, const QString &saveFile)
{
    if (isRunning())
        return ListStart::Refused;
    if (saveFile.trimmed().isEmpty()) {
        m_prompter.information(u"请输入保存文件！"_s);
        return ListStart::Refused;
    }
    const QString entered = addressText.trimmed();
    if (entered.isEmpty()) {
        if (m_prompter.question(AskAddressFormat))
            m_prompter.openHelp(AddressFormatHelp);
        return ListStart::Refused;
    }

    const auto values = m_engine.settings().values();
    const QString address = NormalizeAddress(entered);
    const AddressKind kind = ClassifyAddress(address, values->sites);
    if (!m_engine.promoteAddress(address))
        m_prompter.error(u"店铺地址保存失败，请联系软件开发商！"_s);

    if (kind == AddressKind::SingleProduct) {
        const InsertOutcome stored =
            ProductStore(m_engine.data().db()).InsertProduct(pendingTitle(), address, saveFile);
        if (!stored)
            m_prompter.error(stored.error);
        else
            m_host.listChanged(stored.lastId);
        return ListStart::SingleProductStored;
    }

    ListRunConfig config;
    config.databasePath = m_engine.databasePath();
    config.saveFile = saveFile;
    config.hosts = values->sites;
    config.fetcher = fetcherSettings(*values);
    config.listError = values->updateInfo.listError;
    config.listThreadNum = values->updateInfo.dbListThreadNum;
    config.range.singlePage = values->beforeInfo.downLoadMode;
    config.range.startPage = values->updateInfo.startPage;
    config.range.endPage = values->updateInfo.endPage;
    config.realTimeDisplay = values->updateInfo.realTimeDisplay;

    m_saveFile = saveFile;
    m_listedTotal = 0;
    m_failedPages.clear();
    m_lastRunStopped = false;
    m_stopping = false;
    setMode(RunMode::List);
    log(logTime() + u" : 正在读取“"_s + AddressKindName(kind) + u"”页面，提取产品列表，请稍候..."_s);

    m_listRun = std::make_unique<ListRun>(config, m_host);
    connect(m_listRun.get(), &ListRun::finished, this, &RunControl::onListDone);
    connect(m_listRun.get(), &ListRun::badAddress, this, &RunControl::onBadAddress);
    m_listRun->start(address, kind);
    return ListStart::Started;
}

void RunControl::pause()
{
    if (m_mode != RunMode::List || m_paused)
        return;
    log(logTime() + u"  正在暂停程序..."_s);
    m_listRun->pause();
    m_paused = true;
    Q_EMIT stateChanged();
    log(logTime() + u" : 成功..."_s);
}

void RunControl::resume()
{
    if (m_mode != RunMode::List || !m_paused)
        return;
    log(logTime() + u"  正在恢复程序..."_s);
    m_listRun->resume();
    setMode(RunMode::List);
}

void RunControl::stop()
{
    if (m_mode != RunMode::List || m_stopping)
        return;
    m_stopping = true;
    log(logTime() + u"  正在终止程序..."_s);
    m_listRun->stop();
    log(logTime() + u" : 成功..."_s);
    m_lastRunStopped = true;
    onListDone();
}

void RunControl::onBadAddress()
{
    if (m_mode != RunMode::List || m_stopping)
        return;
    stop();
    Q_EMIT badAddressStopped();
    if (m_prompter.question(AskAddressFormat))
        m_prompter.openHelp(AddressFormatHelp);
}

void RunControl::onListDone()
{
    if (m_mode != RunMode::List)
        return;
    m_listedTotal = m_listRun->listedTotal();
    m_failedPages = m_listRun->failedPages();

    ProductStore store(m_engine.data().db());
    if (m_engine.settings().values()->updateInfo.autoDetectMul && store.HasDuplicateLinks()) {
        m_prompter.information(u"程序检测到下载的“产品列表”中有重复的产品，如果一起下载再上传可能会被判为“重复铺货”，"
                               u"程序将自动去除重复的产品，请稍候一段时间..."_s);
        if (const DbResult removed = store.RemoveDuplicates(DuplicateKey::Link); removed)
            m_prompter.information(u"操作成功，已将重复产品删除"_s);
        else
            m_prompter.error(u"操作失败，原因："_s + removed.error + u"\r\n\r\n"_s +
                             u"请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock());
    }
    m_host.listChanged(0);
    writeListSummary();

    // The workers have ended or were halted; a halted one may still be leaving its last transfer.
    m_listRun.reset();
    m_stopping = false;
    setMode(RunMode::Idle);
    Q_EMIT listRunEnded();
}

void RunControl::writeListSummary()
{
    log(logTime() + u" : 程序执行完毕，共提取了 "_s + QString::number(m_listedTotal) + u" 个产品！"_s);
    log(u"程序起始于 "_s + logDateTime(m_runStart));
    log(u"程序结束于 "_s + logDateTime(QDateTime::currentDateTime()));
    if (!m_failedPages.isEmpty()) {
        log(u"读取失败的页面地址："_s);
        for (const QString &page : std::as_const(m_failedPages))
            log(page);
    }
    log(QString());
}

} // namespace rs
