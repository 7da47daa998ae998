/*
 * Controls the two kinds of run from the main thread. A list run (ListRun) reads the pages at an
 * entered address into the product list. A product run (ProductRun) works through the listed rows
 * using ProgramSteps, which joins an AttributeConversion and a MediaSteps built for that run.
 * RunMode, m_paused and m_stopping gate the public calls, so a second start, a pause while
 * stopping or a stop while idle does nothing. stop only asks the run to end. The run's finished or
 * halted signal later leads to onListDone or onProductsDone, which take the figures, write the
 * summary to log 0, free the run's objects and set Idle before emitting the ended signal.
 */
#include "shell/runcontrol.h"

#include "foundation/text/address.h"
#include "foundation/text/addresskind.h"
#include "foundation/text/names.h"
#include "listing/addressclassifier.h"
#include "listing/listrun.h"
#include "listing/productstore.h"
#include "mapping/attributeconversion.h"
#include "mapping/categoryquestion.h"
#include "media/mediasteps.h"
#include "media/picturefiles.h"
#include "product/parser/productsteps.h"
#include "product/run/productrun.h"
#include "run/fetchersetup.h"
#include "run/logtime.h"
#include "run/runhost.h"
#include "shell/engine.h"
#include "shell/messages.h"
#include "shell/programsteps.h"
#include "shell/prompter.h"
#include "shell/savefilefolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Asked when an entered address is rejected, and again after a list run was stopped for a bad
// address. A Yes answer opens AddressFormatHelp.
const QString AskAddressFormat = u"请输入正确的阿里巴巴地址，是否查看软件支持下载的地址格式？"_s;
const QString AddressFormatHelp = u"help/Help.asp#AddressFormat"_s;

} // namespace

// chooseSaveFileMode asks this with questionWithCancel: Yes means Replace, No means Append, and
// Cancel refuses the start. Its lines are separated by CR LF.
QString existingSaveFileQuestion()
{
    return u"当前保存文件已经存在，继续下载将重写或者合并该文件！\r\n下载之前，建议将该文件转移到其它位置或者重命名该名"
           u"件。"
           u"\r\n\r\n选择“是”：将重写已有文件，该文件原有内容将丢失。\r\n选择“否”：将合并已有文件，数据将会追加到该文件"
           u"末尾。"
           u"\r\n选择“取消”：暂时退出不下载。"_s;
}

namespace {

} // namespace

RunControl::RunControl(Engine &engine, RunHost &host, Prompter &prompter, QObject *parent)
    : QObject(parent), m_engine(engine), m_host(host), m_prompter(prompter)
{
}

// The destructor is defined here, where the types held by unique_ptr are complete, so those
// members can be destroyed.
RunControl::~RunControl() = default;

// Log 0 holds run-level lines; logs 1 to m_workerCount belong to the product workers.
void RunControl::log(const QString &line)
{
    m_host.appendLog(0, line);
}

void RunControl::setMode(RunMode mode)
{
    // A resume enters the run state again; the run still started when it left idle.
    if (mode != RunMode::Idle && m_mode == RunMode::Idle)
        m_runStart = QDateTime::currentDateTime();
    m_mode = mode;
    // Every mode change clears the pause. resume relies on this: setMode(m_mode) unpauses and
    // notifies in one step.
    m_paused = false;
    Q_EMIT stateChanged();
}

RunControl::ListStart RunControl::startListRun(const QString &addressText, const QString &saveFile, bool onlyNew)
{
    // A start is refused while either kind of run is active.
    if (isRunning())
        return ListStart::Refused;
    if (saveFile.trimmed().isEmpty()) {
        m_prompter.information(u"请输入保存文件！"_s);
        return ListStart::Refused;
    }
    const auto values = m_engine.settings().values();
    const QString entered = addressText.trimmed();
    const QString address = entered.isEmpty() ? QString() : NormalizeAddress(entered);
    // Only addresses of the wholesale site's hosts are fetched and kept in the history.
    if (address.isEmpty() || !IsAlibabaAddress(address, values->sites)) {
        if (m_prompter.question(AskAddressFormat))
            m_prompter.openHelp(AddressFormatHelp);
        return ListStart::Refused;
    }
    const AddressKind kind = ClassifyAddress(address, values->sites);
    // The address is remembered before its kind picks a path, so a single product address goes
    // into the history too. A failure to save it is reported, but the start goes on.
    if (!m_engine.rememberAddress(address))
        m_prompter.error(u"店铺地址保存失败，请联系软件开发商！"_s);

    // A single product page needs no list run: one pending row is stored at once.
    // SingleProductStored is returned even when storing failed.
    if (kind == AddressKind::SingleProduct) {
        const Result<qint64> stored =
            ProductStore(m_engine.data().db()).InsertProduct(pendingTitle(), address, saveFile);
        if (!stored)
            m_prompter.error(stored.error());
        else
            m_host.listChanged(stored.value());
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
    // The caller's onlyNew can only turn skipping on; it never overrides the saved option.
    config.onlyNew = onlyNew || values->updateInfo.onlyNewProducts;

    m_saveFile = saveFile;
    m_listedTotal = 0;
    // -1 marks a run that does not skip exported products. In that case onListDone leaves it at -1
    // and writeListSummary prints no skipped line.
    m_skippedTotal = config.onlyNew ? 0 : -1;
    m_failedPages.clear();
    m_lastRunStopped = false;
    m_stopping = false;
    m_badAddress = false;
    setMode(RunMode::List);
    log(logTime() + u" : 正在读取“"_s + AddressKindName(kind) + u"”页面，提取产品列表，请稍候..."_s);

    // The signals are connected before start(), so nothing the run emits from then on is missed.
    // halted and finished both end in onListDone.
    m_listRun = std::make_unique<ListRun>(config, m_host);
    connect(m_listRun.get(), &ListRun::finished, this, &RunControl::onListDone);
    connect(m_listRun.get(), &ListRun::halted, this, &RunControl::onListHalted);
    connect(m_listRun.get(), &ListRun::badAddress, this, &RunControl::onBadAddress);
    m_listRun->start(address, kind);
    return ListStart::Started;
}

// Outside a product run m_workerCount is 0, so the text goes to log 0 only.
void RunControl::logEverywhere(const QString &text)
{
    log(text);
    for (int i = 1; i <= m_workerCount; ++i)
        m_host.appendLog(i, text);
}

void RunControl::pause()
{
    // Nothing happens when idle, already paused or stopping, so repeated clicks are harmless.
    if (m_mode == RunMode::Idle || m_paused || m_stopping)
        return;
    if (m_mode == RunMode::List) {
        log(logTime() + u"  正在暂停程序..."_s);
        m_listRun->pause();
    } else {
        for (int i = 1; i <= m_workerCount; ++i)
            m_host.productWorkerBusy(i, false);
        logEverywhere(logTime() + u"  正在暂停程序..."_s);
        m_productRun->pause();
    }
    // m_paused is set here directly; setMode would clear it.
    m_paused = true;
    Q_EMIT stateChanged();
    logEverywhere(logTime() + u" : 成功..."_s);
}

void RunControl::resume()
{
    if (m_mode == RunMode::Idle || !m_paused || m_stopping)
        return;
    if (m_mode == RunMode::List) {
        log(logTime() + u"  正在恢复程序..."_s);
        m_listRun->resume();
    } else {
        for (int i = 1; i <= m_workerCount; ++i)
            m_host.productWorkerBusy(i, true);
        logEverywhere(logTime() + u" : 正在恢复程序..."_s);
        // Products added during the pause raise the total; one that cannot be counted leaves it.
        m_productTotal = std::max(m_productTotal,
                                  ProductStore(m_engine.data().db()).CountProducts(m_saveFile, m_keyword).valueOr(0));
        // The run gets the raised total before progress is reported, so the figures shown already
        // use it.
        m_productRun->raiseProductTotal(m_productTotal);
        m_host.progressChanged(m_productRun->progress());
        m_productRun->resume();
    }
    // Clears m_paused and emits stateChanged. m_runStart is kept, because the mode is not Idle.
    setMode(m_mode);
}

void RunControl::stop()
{
    if (m_mode == RunMode::Idle || m_stopping)
        return;
    // From now on pause, resume and a second stop do nothing until the run ends. m_lastRunStopped
    // lets callers tell a stopped run from one that finished.
    m_stopping = true;
    m_lastRunStopped = true;
    if (m_mode == RunMode::List) {
        log(logTime() + u"  正在终止程序..."_s);
        m_listRun->stop();
        // The list run's end arrives later, through halted or finished.
        return;
    }
    logEverywhere(logTime() + u"  正在终止程序..."_s);
    // The number given up is taken at the moment of the stop. onProductsHalted adds the rows left
    // unwritten to it.
    m_givenUpAtStop = m_productRun->failedCount();
    // A worker waiting for the user's category choice would never end otherwise.
    if (m_categoryQuestion)
        m_categoryQuestion->runStopping();
    m_productRun->stop();
}

QString RunControl::correctedSaveFile(const QString &saveFile)
{
    const QFileInfo file(saveFile.trimmed());
    // completeBaseName keeps inner dots: "a.b.txt" gives base "a.b" and suffix "txt".
    QString base = file.completeBaseName();
    const QString suffix = file.suffix();
    if (HasBadNameChar(base)) {
        m_prompter.information(u"保存文件名包含了下面字符之一:\\ / * ? \" : < > |，程序将自动将这些字符去掉！"_s);
        base = RemoveBadNameChars(base);
    }
    if (base != base.trimmed()) {
        m_prompter.information(u"保存文件名前后带空格，程序将自动将空格去掉！"_s);
        base = base.trimmed();
    }
    // An existing suffix is kept, and .csv is appended after it. For example, "list .txt" becomes
    // "list.txt" after trimming, then "list.txt.csv". "list.CSV" is left as it is, since the check
    // ignores case.
    QString name = suffix.isEmpty() ? base : base + u'.' + suffix;
    if (!name.endsWith(u".csv"_s, Qt::CaseInsensitive)) {
        m_prompter.information(u"保存文件没有后缀名，程序将自动添加！"_s);
        name += u".csv"_s;
    }
    // The corrected name stays in the original folder. Each correction is announced on its own, so
    // one name can raise up to three messages.
    return file.dir().filePath(name);
}

RunControl::ProductStart RunControl::startProductRun(QString &saveFile, const QString &keyword,
                                                     ExistingSaveFile existing)
{
    // settleSaveFileName may already rename the file and relabel the list, even when a later check
    // refuses the start.
    if (isRunning() || !settleSaveFileName(saveFile))
        return ProductStart::Refused;
    const auto values = m_engine.settings().values();
    removeWhatAKilledRunLeft(saveFile, *values);
    // A count that fails is taken as 0, which refuses the start.
    const qint64 total = ProductStore(m_engine.data().db()).CountProducts(saveFile, keyword).valueOr(0);
    if (total == 0) {
        m_prompter.information(u"请先下载(或添加)产品列表再执行下载！"_s);
        return ProductStart::Refused;
    }
    // The save file's own folder is checked before the picture folders are made beside it.
    QString problem = PrepareSaveFileFolder(saveFile);
    if (problem.isEmpty())
        problem = CheckExistingSaveFile(saveFile);
    if (!problem.isEmpty()) {
        m_prompter.error(problem);
        return ProductStart::Refused;
    }
    // The user is asked about an existing file only after every check has passed. Cancel returns
    // before any picture folder or run object is made.
    const std::optional<SaveFileMode> mode = chooseSaveFileMode(saveFile, existing);
    if (!mode)
        return ProductStart::Refused;

    // The flag records whether this start made the folder, so a failed start removes only a folder
    // of its own.
    const bool createdImageFolder = makeMainImageFolder(saveFile, *values);
    if (const Result<void> started = startMediaSteps(saveFile, values); !started) {
        // Each failure path undoes what was built so far. A failed media start drops only the
        // media steps. A failed worker start also ends the media run and drops the steps.
        m_media.reset();
        refuseProductStart(createdImageFolder, started.error());
        return ProductStart::Refused;
    }
    startConversionSteps(*values);
    if (const Result<void> started = startProductWorkers(productRunConfig(saveFile, keyword, *mode, total, *values));
        !started) {
        m_media->finishRun();
        m_media.reset();
        m_steps.reset();
        refuseProductStart(createdImageFolder, started.error());
        return ProductStart::Refused;
    }
    // State changes only after the workers have started, so a refused start leaves the control
    // idle.
    enterProductRun(saveFile, keyword, total);
    return ProductStart::Started;
}

bool RunControl::settleSaveFileName(QString &saveFile)
{
    if (saveFile.trimmed().isEmpty()) {
        m_prompter.information(u"请输入保存文件！"_s);
        return false;
    }
    const QString corrected = correctedSaveFile(saveFile);
    // A corrected name goes back to the caller, and every list row is relabelled to it so the
    // count by save file finds them. A relabel failure is reported, but the start goes on.
    if (corrected != saveFile) {
        saveFile = corrected;
        if (const Result<void> relabelled = ProductStore(m_engine.data().db()).RelabelAll(saveFile, false); !relabelled)
            m_prompter.error(relabelled.error());
        m_host.listChanged(0);
    }
    return true;
}

std::optional<SaveFileMode> RunControl::chooseSaveFileMode(const QString &saveFile, ExistingSaveFile existing)
{
    // A missing file is always written fresh; only an Append request logs that a new file will be
    // made.
    if (!QFileInfo::exists(saveFile)) {
        if (existing == ExistingSaveFile::Append)
            log(logTime() + u" : 保存文件不存在，将新建文件"_s);
        return SaveFileMode::Replace;
    }
    if (existing == ExistingSaveFile::Ask) {
        switch (m_prompter.questionWithCancel(existingSaveFileQuestion())) {
        case Prompter::Answer::Yes:
            existing = ExistingSaveFile::Replace;
            break;
        case Prompter::Answer::No:
            existing = ExistingSaveFile::Append;
            break;
        case Prompter::Answer::Cancel:
            return std::nullopt;
        }
    }
    return existing == ExistingSaveFile::Append ? SaveFileMode::Append : SaveFileMode::Replace;
}

namespace {

// imageDirName 1 puts pictures in an "images" folder beside the save file. Any other value uses a
// folder named after the save file: D:/out/shop.csv gives D:/out/shop.
QString mainImageFolderOf(const QString &saveFile, const SettingsValues &values)
{
    const QFileInfo file(saveFile);
    return values.updateInfo.imageDirName == 1 ? file.dir().filePath(u"images"_s)
                                               : file.absolutePath() + u'/' + file.completeBaseName();
}

} // namespace

bool RunControl::makeMainImageFolder(const QString &saveFile, const SettingsValues &values)
{
    QDir().mkpath(QFileInfo(saveFile).absolutePath());
    m_mainImageFolder = mainImageFolderOf(saveFile, values);
    // True only when this call made the folder; an existing folder gives false, so it is never
    // removed on a refused start.
    return !QFileInfo::exists(m_mainImageFolder) && QDir().mkpath(m_mainImageFolder);
}

void RunControl::removeWhatAKilledRunLeft(const QString &saveFile, const SettingsValues &values)
{
    // A run killed while it saved pictures left their reserved, temporary and unused files, which no row names.
    // Every start clears them, also one that finds nothing left to download (the kill came after the last row).
    removeUnfinishedPictures(mainImageFolderOf(saveFile, values));
    removeUnfinishedPictures(MediaSteps::lastDescriptionFolder(values, saveFile, m_engine.dataDir()), 1);
}

Result<void> RunControl::startMediaSteps(const QString &saveFile, std::shared_ptr<const SettingsValues> values)
{
    MediaRunSetup media;
    media.settings = std::move(values);
    // Captures this, which owns m_media, and reads the named list from the engine's settings each
    // time it is called.
    media.list = [this](SettingsList list) { return m_engine.settings().list(list); };
    media.databasePath = m_engine.databasePath();
    media.saveFilePath = saveFile;
    media.dataDir = m_engine.dataDir();
    m_media = std::make_unique<MediaSteps>(std::move(media));
    // The description picture folder is made and the run's picture cache emptied.
    return m_media->startRun();
}

void RunControl::startConversionSteps(const SettingsValues &values)
{
    // Without a window's question, one UnansweredCategoryQuestion is made on first need and reused
    // for later runs.
    if (!m_categoryQuestion && !m_unanswered)
        m_unanswered = std::make_unique<UnansweredCategoryQuestion>(m_host);
    m_conversion = std::make_unique<AttributeConversion>(
        AttributeConversion::Config{m_engine.databasePath(), values.updateInfo.autoKeyPro},
        m_categoryQuestion ? *m_categoryQuestion : *m_unanswered);
    m_conversion->startRun();
    // Paired with runStopping in stop(), which frees a worker waiting for an answer.
    if (m_categoryQuestion)
        m_categoryQuestion->runStarting();
    // Called only after startMediaSteps succeeded, so m_media is set. ProgramSteps keeps
    // references to both objects.
    m_steps = std::make_unique<ProgramSteps>(*m_conversion, *m_media);
}

ProductRunConfig RunControl::productRunConfig(const QString &saveFile, const QString &keyword, SaveFileMode mode,
                                              qint64 total, const SettingsValues &values) const
{
    ProductRunConfig config;
    config.databasePath = m_engine.databasePath();
    config.saveFile = saveFile;
    config.keyword = keyword;
    config.mode = mode;
    config.fetcher = fetcherSettings(values);
    config.options = makeProductRunOptions(m_engine.settings());
    config.babyError = values.updateInfo.babyError;
    config.threadNum = values.updateInfo.dbThreadNum;
    config.productTotal = total;
    config.realTimeDisplay = values.updateInfo.realTimeDisplay;
    config.mainImageFolder = m_mainImageFolder;
    // The callback holds a raw pointer to m_media. It stays valid because the run is always
    // destroyed before m_media is reset.
    if (m_media)
        config.syncPictures = [media = m_media.get()] { return media->syncPictures(); };
    return config;
}

Result<void> RunControl::startProductWorkers(ProductRunConfig config)
{
    auto run = std::make_unique<ProductRun>(std::move(config), m_host, *m_steps);
    // On failure the run is destroyed here and m_productRun stays empty.
    if (Result<void> started = run->start(); !started)
        return started;
    m_productRun = std::move(run);
    connect(m_productRun.get(), &ProductRun::finished, this, &RunControl::onProductsFinished);
    connect(m_productRun.get(), &ProductRun::halted, this, &RunControl::onProductsHalted);
    return {};
}

void RunControl::refuseProductStart(bool createdImageFolder, const QString &error)
{
    if (createdImageFolder)
        QDir().rmdir(m_mainImageFolder);
    m_prompter.error(error);
}

void RunControl::enterProductRun(const QString &saveFile, const QString &keyword, qint64 total)
{
    m_saveFile = saveFile;
    m_keyword = keyword;
    m_productTotal = total;
    // The worker count decides how many per-worker logs logEverywhere and pause/resume touch.
    m_workerCount = m_productRun->workerCount();
    m_lastRunStopped = false;
    m_stopping = false;
    setMode(RunMode::Product);
}

void RunControl::takeProductCounts()
{
    // The counts are copied so they outlive the run's reset in onProductsDone and stay readable
    // through the getters.
    const ProductRunCounts counts = m_productRun->counts();
    m_claimed = counts.claimed;
    m_succeeded = counts.succeeded;
    m_failed = counts.failed;
    m_failedProducts = counts.failedProducts;
    m_writerError = counts.writerError;
    m_runCompleted = counts.runCompleted;
}

void RunControl::onProductsFinished()
{
    takeProductCounts();
    onProductsDone();
}

void RunControl::onProductsHalted()
{
    // Does nothing once the run has already ended through finished.
    if (m_mode != RunMode::Product)
        return;
    logEverywhere(logTime() + u" : 成功..."_s);
    takeProductCounts();
    // On a stop, failed is the number given up at the stop plus the rows never written: 3 given up
    // and 2 unwritten give 5.
    m_failed = m_givenUpAtStop + m_productRun->unwrittenCount();
    // A stopped run never counts as completed, so no finish task follows it.
    m_runCompleted = false;
    onProductsDone();
}

void RunControl::onProductsDone()
{
    if (m_mode != RunMode::Product)
        return;
    // Claims that stay are released when the program next adopts the leftover rows.
    static_cast<void>(ProductStore(m_engine.data().db()).ReleaseClaims());
    m_host.listChanged(0);
    m_host.progressChanged(finalProductProgress());
    writeProductSummary();
    QDir().rmdir(m_mainImageFolder); // only when empty

    // The run goes first, then the steps and the conversion that it used, then the media steps.
    // Their finishRun comes after the run's last use of them.
    m_productRun.reset();
    m_steps.reset();
    m_conversion.reset();
    if (m_media) {
        m_media->finishRun();
        m_media.reset();
    }
    m_stopping = false;
    // The finish task is read only for a completed run, and a negative one is reported as 0. Idle
    // is set before productRunEnded, so a handler may start a new run.
    const int finishTask = m_runCompleted ? m_engine.settings().values()->updateInfo.finishTask : 0;
    setMode(RunMode::Idle);
    m_workerCount = 0;
    Q_EMIT productRunEnded(finishTask > 0 ? finishTask : 0);
}

RunProgress RunControl::finalProductProgress() const
{
    // The summary's figures: rows the save file did not take count as failed, products skipped by a time
    // filter are among the failed ones there.
    RunProgress figures = m_productRun->progress();
    figures.written = m_succeeded;
    // Skipped products are taken out of the failed figure, never going below 0: 7 failed with 2
    // skipped gives 5.
    figures.failed = std::max(0, m_failed - figures.skipped);
    figures.ended = true;
    return figures;
}

void RunControl::writeProductSummary()
{
    QString line = logTime() + u" : 程序执行完毕，共下载 "_s + QString::number(m_claimed) + u" 个产品, 成功 "_s +
                   QString::number(m_succeeded) + u" 个，失败 "_s + QString::number(m_failed);
    // Claimed products that neither succeeded nor failed are reported as still downloading: 10
    // claimed, 6 succeeded and 3 failed gives 1.
    const int inProgress = m_claimed - m_succeeded - m_failed;
    line += inProgress == 0 ? u" 个"_s : u" 个，正在下载 "_s + QString::number(inProgress) + u" 个"_s;
    log(line);
    log(u"程序起始于 "_s + logDateTime(m_runStart));
    log(u"程序结束于 "_s + logDateTime(QDateTime::currentDateTime()));
    // Rows the save file did not take are among the failed products; a worker may never have been told why.
    if (!m_writerError.isEmpty())
        log(m_writerError);
    if (!m_failedProducts.isEmpty()) {
        log(u"读取失败的产品页面地址："_s);
        for (const QString &product : std::as_const(m_failedProducts))
            log(product);
    }
    // m_media is still set here, because onProductsDone writes the summary before resetting it.
    if (m_media) {
        for (const QString &failed : m_media->TakeDescImageFailLines())
            log(failed);
    }
    log(QString());
}

void RunControl::onBadAddress()
{
    // m_stopping blocks a repeat, so a bad address stops the run only once.
    if (m_mode != RunMode::List || m_stopping)
        return;
    // The question follows the summary, once the run has ended.
    m_badAddress = true;
    stop();
}

void RunControl::onListHalted()
{
    if (m_mode != RunMode::List)
        return;
    log(logTime() + u" : 成功..."_s);
    onListDone();
    // The summary comes first, and listRunEnded is emitted before badAddressStopped. std::exchange
    // clears the flag, so the question is asked once.
    if (std::exchange(m_badAddress, false)) {
        Q_EMIT badAddressStopped();
        if (m_prompter.question(AskAddressFormat))
            m_prompter.openHelp(AddressFormatHelp);
    }
}

void RunControl::onListDone()
{
    // Reached through both finished and halted; the mode check makes a second arrival do nothing.
    if (m_mode != RunMode::List)
        return;
    m_listedTotal = m_listRun->listedTotal();
    // The skipped count is read only when this run skips exported products, that is when
    // m_skippedTotal is 0, not -1.
    if (m_skippedTotal >= 0)
        m_skippedTotal = m_listRun->skippedTotal();
    m_failedPages = m_listRun->failedPages();

    ProductStore store(m_engine.data().db());
    // With autoDetectMul on, duplicate links are removed after each list run, and the user is told
    // before and after.
    if (m_engine.settings().values()->updateInfo.autoDetectMul && store.HasDuplicateLinks()) {
        m_prompter.information(u"程序检测到下载的“产品列表”中有重复的产品，如果一起下载再上传可能会被判为“重复铺货”，"
                               u"程序将自动去除重复的产品，请稍候一段时间..."_s);
        if (const Result<void> removed = store.RemoveDuplicates(DuplicateKey::Link); removed)
            m_prompter.information(u"操作成功，已将重复产品删除"_s);
        else
            m_prompter.error(u"操作失败，原因："_s + removed.error() + u"\r\n\r\n"_s +
                             u"请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock());
    }
    m_host.listChanged(0);
    RunProgress figures = m_listRun->progress();
    figures.ended = true;
    m_host.progressChanged(figures);
    writeListSummary();

    // Every worker has ended: nothing waits here.
    m_listRun.reset();
    m_stopping = false;
    // Idle is set before listRunEnded, so a handler may start the next run.
    setMode(RunMode::Idle);
    Q_EMIT listRunEnded();
}

void RunControl::writeListSummary()
{
    log(logTime() + u" : 程序执行完毕，共提取了 "_s + QString::number(m_listedTotal) + u" 个产品！"_s);
    if (m_skippedTotal >= 0)
        log(u"其中 "_s + QString::number(m_skippedTotal) + u" 个产品以前已导出，已跳过"_s);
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
