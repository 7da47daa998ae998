#include "media/mediasteps.h"

#include "foundation/database/database.h"
#include "foundation/text/address.h"
#include "foundation/text/names.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "listing/productstore.h"
#include "media/descedit.h"
#include "media/descpictures.h"
#include "media/picturefiles.h"
#include "product/parser/productrunoptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <map>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Stage codes of the lines these steps write to the worker's own log.
enum LineStage {
    DescImageLine = 22,
    DescImagesDoneLine = 23,
    PictureGivenUpLine = 24,
    MainImageLine = 25,
    RetryLine = 50,
    RetrySucceededLine = 51,
    SucceededLine = 52,
    FailedLine = 53,
    StillFailedLine = 54,
    DeletingImagesLine = 55,
    DeletedImagesLine = 56,
    EditingLine = 57,
    EditedLine = 58,
    PictureDeletedLine = 60,
    AlreadySavedLine = 61,
    SwitchLine = 62,
};

const Pattern &largePicturePattern()
{
    static const Pattern pattern(u"id=\"de-pic-310310\".*?src=\"(.*?)\"");
    return pattern;
}

const Pattern &thumbStripPattern()
{
    static const Pattern pattern(u"id=\"de-pic-thumbs\".*?>(.*?)</ul>");
    return pattern;
}

const Pattern &srcAddressPattern()
{
    static const Pattern pattern(u"src=\"(.*?)\"");
    return pattern;
}

const Pattern &colourBlockPattern()
{
    static const Pattern pattern(u"data-property=\"颜色分类\"(.*?)</ul>");
    return pattern;
}

const Pattern &colourPicturePattern()
{
    static const Pattern pattern(u"background-image:url\\((.*?)\\)");
    return pattern;
}

const Pattern &colourEntryPattern()
{
    static const Pattern pattern(u"data-value=\"(.*?)\".*?background-image:url\\((.*?)\\)");
    return pattern;
}

QString dateTimeName()
{
    return QDateTime::currentDateTime().toString(u"yyyyMMddHHmmsszzz"_s);
}

// A download's failure text, with a transfer that brought no picture counted as failed.
struct Attempt
{
    bool ok = false;
    QString error;
};

Attempt downloadPicture(ProductWorkerPort &worker, const QString &address, const QString &path)
{
    const FetchResult result = worker.DownloadFile(address, path);
    if (!result.ok)
        return {false, result.errorText.isEmpty() ? u"下载失败"_s : result.errorText};
    if (!isPictureFile(path))
        return {false, u"下载的文件不是图片"_s};
    return {true, {}};
}

// How a product's pictures of one kind are named and tried.
struct KindSettings
{
    QString kindName;
    const ImageFail *fail = nullptr;
    int nominate = 3;
    bool charReplace = false;
    SettingsList find;
    SettingsList replacement;
    bool copy = false;
    int copyRange = 0;
    int firstNumber = 1;
};

} // namespace

struct MediaSteps::ImagesRow
{
    QString localUrl;
    QString replaceUrl;
    bool success = false;
};

MediaSteps::MediaSteps(MediaRunSetup setup) : m_setup(std::move(setup))
{
    m_settings = m_setup.settings;
    if (!m_settings)
        m_settings = std::make_shared<const SettingsValues>(
            SettingsValues::defaults(m_setup.dataDir, QDateTime::currentDateTime()));
    if (m_setup.list) {
        for (std::size_t i = 0; i < SettingsListCount; ++i)
            m_lists[i] = m_setup.list(static_cast<SettingsList>(i));
    }
}

MediaSteps::~MediaSteps() = default;

bool MediaSteps::StartRun(QString *error)
{
    const SaveImage &save = values().saveImage;
    QString base = save.descImagePath.isEmpty() ? m_setup.dataDir : save.descImagePath;
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);

    switch (save.descImageFolderSelect) {
    case 0:
        m_firstLevel = QUuid::createUuid().toString(QUuid::Id128).toUpper();
        break;
    case 1:
        m_firstLevel = safeName(SaveFileBase(m_setup.saveFilePath));
        break;
    case 3:
        m_firstLevel = safeName(save.descImageFolder.trimmed());
        break;
    case 4:
        m_firstLevel.clear();
        break;
    default:
        m_firstLevel = safeName(SaveFileBase(m_setup.saveFilePath) + u"_描述图片"_s);
        break;
    }
    m_baseFolder = m_firstLevel.isEmpty() ? base : base + u'/' + m_firstLevel;
    {
        const std::lock_guard lock(m_failMutex);
        m_failLists.clear();
        m_failMarked.clear();
    }

    if (!QDir().mkpath(m_baseFolder)) {
        if (error)
            *error = u"无法创建产品描述图片文件夹："_s + m_baseFolder;
        return false;
    }
    if (!m_setup.databasePath.isEmpty()) {
        DbResult opened;
        Database &db = threadConnection(m_setup.databasePath, &opened);
        const DbResult emptied = opened.ok ? db.exec(u"Delete From images"_s) : opened;
        if (!emptied.ok) {
            if (error)
                *error = u"清空图片记录失败: "_s + emptied.error;
            return false;
        }
    }
    return true;
}

void MediaSteps::FinishRun()
{
    if (!m_baseFolder.isEmpty())
        QDir().rmdir(m_baseFolder);
}

QStringList MediaSteps::TakeDescImageFailLines()
{
    const std::lock_guard lock(m_failMutex);
    std::map<int, QStringList> ordered(m_failLists.keyValueBegin(), m_failLists.keyValueEnd());
    m_failLists.clear();
    m_failMarked.clear();
    QStringList lines;
    for (const auto &[worker, entries] : ordered) {
        if (entries.isEmpty())
            continue;
        if (lines.isEmpty())
            lines += u"读取失败的产品描述图片地址："_s;
        lines += entries;
    }
    return lines;
}

void MediaSteps::recordFailure(const ProductAttempt &attempt, const ProductRecord &record, const QString &address,
                               bool insertRow)
{
    {
        const std::lock_guard lock(m_failMutex);
        QStringList &entries = m_failLists[attempt.WorkerNo];
        const QString product = QString::number(record.RowId) + u' ' + record.Link;
        if (m_failMarked.value(attempt.WorkerNo) != product) {
            m_failMarked.insert(attempt.WorkerNo, product);
            entries += u"产品链接："_s + record.Link;
        }
        entries += address;
    }
    if (insertRow)
        insertImage(address, {}, {}, false);
}

bool MediaSteps::lookupImage(const QString &address, ImagesRow &row) const
{
    if (m_setup.databasePath.isEmpty())
        return false;
    DbResult opened;
    Database &db = threadConnection(m_setup.databasePath, &opened);
    if (!opened.ok)
        return false;
    Statement query = db.prepare(u"select localurl, replaceurl, IsSuccess from images where weburl = ? limit 1"_s);
    query.bind(1, address);
    if (!query.next())
        return false;
    row.localUrl = query.text(0);
    row.replaceUrl = query.text(1);
    row.success = query.yes(2);
    return true;
}

void MediaSteps::insertImage(const QString &address, const QString &localPath, const QString &replaceUrl,
                             bool ok) const
{
    if (m_setup.databasePath.isEmpty())
        return;
    DbResult opened;
    Database &db = threadConnection(m_setup.databasePath, &opened);
    if (!opened.ok)
        return;
    // A failed insert only costs a second download later.
    db.exec(u"insert into images (weburl, localurl, replaceurl, IsSuccess) values (?, ?, ?, ?)"_s,
            {address, localPath, replaceUrl, ok});
}

void MediaSteps::claimAddress(const QString &address)
{
    std::unique_lock lock(m_claimMutex);
    m_claimReleased.wait(lock, [&] { return !m_claimed.contains(address); });
    m_claimed.insert(address);
}

void MediaSteps::releaseAddress(const QString &address)
{
    {
        const std::lock_guard lock(m_claimMutex);
        m_claimed.remove(address);
    }
    m_claimReleased.notify_all();
}

// ---- Description editing ----

ParseOutcome MediaSteps::DeleteCustomImages(ProductAttempt &attempt, ProductRecord &, QString &description)
{
    const SettingsValues &v = values();
    if (!v.deleteImageRange.open)
        return ParseOutcome::success();
    DeletionRules rules{v.deleteImageRange, v.deleteImageType, v.deleteImageProperty,
                        list(SettingsList::ImageDeleteList)};
    if (DeleteMatchingPictures(description, rules, attempt.options.sites) > 0) {
        attempt.worker.ReportLine(DeletingImagesLine, u" 正在删除自定义图片..."_s);
        attempt.worker.ReportLine(DeletedImagesLine, u" 删除自定义图片完成！"_s);
    }
    return ParseOutcome::success();
}

ParseOutcome MediaSteps::RemoveChatLinks(ProductAttempt &attempt, ProductRecord &, QString &description)
{
    description = removeChatLinks(description, attempt.options.sites);
    return ParseOutcome::success();
}

ParseOutcome MediaSteps::EditDescription(ProductAttempt &attempt, ProductRecord &record, QString &description)
{
    const DescEdit &edit = values().descEdit;
    if (edit.descEditMode < 1 || edit.descEditMode > 6)
        return ParseOutcome::success();
    attempt.worker.ReportLine(EditingLine, u" 正在编辑产品描述..."_s);
    EditSnippets snippets;
    const auto snippet = [this](SettingsList which) { return joinSnippet(list(which)); };
    snippets.pt1 = snippet(SettingsList::PT1ReplaceList);
    snippets.pt2 = snippet(SettingsList::PT2ReplaceList);
    snippets.tz1 = snippet(SettingsList::TZ1ReplaceList);
    snippets.tz2 = snippet(SettingsList::TZ2ReplaceList);
    snippets.tz3 = snippet(SettingsList::TZ3ReplaceList);
    snippets.del1 = snippet(SettingsList::DelContent1List);
    snippets.del2 = snippet(SettingsList::DelContent2List);
    snippets.add1 = snippet(SettingsList::AddContent1List);
    snippets.add2 = snippet(SettingsList::AddContent2List);
    snippets.newContent = snippet(SettingsList::NewContentList);
    snippets.zz1 = snippet(SettingsList::ZZ1ReplaceList);
    snippets.zz2 = snippet(SettingsList::ZZ2ReplaceList);
    const EditPlaceholders placeholders{record.Title, record.Link, record.OfferId, record.SellerName};
    try {
        description = ApplyDescEdit(description, edit, snippets, placeholders);
    } catch (const PatternError &error) {
        return ParseOutcome::unexpected(u"产品描述批量编辑失败，查找内容不是有效的正则表达式："_s + error.message());
    }
    attempt.worker.ReportLine(EditedLine, u" 产品描述编辑完成！"_s);
    return ParseOutcome::success();
}

// ---- Description pictures ----

QString MediaSteps::productSubfolderName(const ProductRecord &record) const
{
    const SettingsValues &v = values();
    const auto orGenerated = [](QString name) { return name.isEmpty() ? UniqueName() : name; };
    switch (v.saveImage.imageSubfolder) {
    case 0: {
        QString name = RemoveBadNameChars(record.Title);
        if (v.renameTitle.charReplace) {
            name = applyReplacementLists(name, list(SettingsList::TitleChar1List), list(SettingsList::TitleChar2List));
            if (name.isEmpty())
                name = record.OfferId;
        }
        name = safeName(name);
        return orGenerated(name.isEmpty() ? safeName(record.OfferId) : name);
    }
    case 1:
        return orGenerated(safeName(record.OfferId));
    case 2:
        return UniqueName();
    default:
        return {};
    }
}

QString MediaSteps::replacementBase(const QString &subfolder) const
{
    QString r = values().replaceOption.replaceAddr;
    if (!r.endsWith(u'/'))
        r += u'/';
    const QString &f = m_firstLevel;
    if (!subfolder.isEmpty())
        return f.isEmpty() ? r + subfolder : r + f + u'/' + subfolder;
    if (!f.isEmpty())
        return r + f;
    r.chop(1);
    return r;
}

ParseOutcome MediaSteps::DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record,
                                                   QString &description)
{
    const SettingsValues &v = values();
    record.DescImagesSaved = v.updateInfo.downLoadImage;
    if (!v.updateInfo.downLoadImage)
        return ParseOutcome::success();
    const SiteHosts &sites = attempt.options.sites;
    ProductWorkerPort &worker = attempt.worker;

    const QStringList lines =
        SelectCandidates(description,
                         {v.downLoadImageRange, v.downLoadImageType, v.downLoadImageProperty,
                          list(SettingsList::ImageFilterList)},
                         sites);
    const qsizetype n = lines.size();

    const QString subfolder = productSubfolderName(record);
    const QString folder = subfolder.isEmpty() ? m_baseFolder : m_baseFolder + u'/' + subfolder;
    record.DescImageFolder = folder;
    // Made with the first picture that is really downloaded: most descriptions of a run need no new folder.
    bool folderMade = false;
    const QString base = replacementBase(subfolder);
    const DescImageFail &fail = v.descImageFail;
    const bool noRepeat = v.descImageOption.noRepeatImage;
    const bool rewrite = v.updateInfo.replaceImage;

    for (qsizetype i = 0; i < n; ++i) {
        const QString t = lines[i].trimmed();
        const QString a = pictureAddress(t);
        worker.ReportLine(DescImageLine, u" 正在下载产品描述图片 "_s + QString::number(i + 1) + u'/' +
                                             QString::number(n) + u'(' + percentText(i + 1, n) + u"%)："_s + a +
                                             u"..."_s);
        if (noRepeat)
            claimAddress(a);
        const auto release = qScopeGuard([&] {
            if (noRepeat)
                releaseAddress(a);
        });

        ImagesRow row;
        if (noRepeat && lookupImage(a, row) && !(row.success && row.localUrl.isEmpty())) {
            if (!row.localUrl.isEmpty()) {
                if (rewrite)
                    rewriteAddress(description, t, a, row.replaceUrl);
                worker.ReportLine(AlreadySavedLine, u" 图片已经存在，跳过不下载！"_s);
            } else {
                if ((fail.failDownLoad == 2 && fail.deleteHtml) || (fail.failDownLoad == 3 && fail.tryDeleteHtml))
                    deleteCandidate(description, t);
                recordFailure(attempt, record, a, false);
                worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + a);
            }
            continue;
        }

        // The file's name and extension.
        const QString filePart = a.mid(a.lastIndexOf(u'/') + 1);
        QString ext = RemoveBadNameChars(addressExtension(filePart));
        if (ext.size() < 2)
            ext = u".jpg"_s;
        QString name;
        switch (v.renameImage.imageNominate) {
        case 1:
            name = UniqueName();
            break;
        case 2:
            name = dateTimeName();
            break;
        default: {
            const qsizetype dot = filePart.lastIndexOf(u'.');
            name = dot < 0 ? filePart : filePart.left(dot);
            break;
        }
        }
        if (v.renameImage.imageCharReplace)
            name = applyReplacementLists(name, list(SettingsList::ImageChar1List), list(SettingsList::ImageChar2List));
        name = safeName(name);
        if (name.isEmpty())
            name = UniqueName();
        if ((folder + u'/' + name + ext).size() > 258)
            name = UniqueName();
        if (!folderMade)
            folderMade = QDir().mkpath(folder);
        const ReservedFile reserved = reservePictureFile(folder, name, ext, PictureNumbering::OnCollision);
        name = reserved.name;
        const QString &path = reserved.path;
        const QString replacement = v.replaceOption.replaceType == 0 ? path : base + u'/' + name + ext;

        Attempt result = downloadPicture(worker, a, path);
        int retries = 0;
        if (!result.ok && (fail.failDownLoad == 0 || fail.failDownLoad == 3))
            retries = qMax(0, fail.failDownLoad == 0 ? fail.repeatTimes : fail.tryRepeatTimes);
        int retry = 0;
        while (!result.ok && retry < retries) {
            ++retry;
            worker.ReportLine(RetryLine, u" ...失败，重新下载图片，重试次数："_s + QString::number(retry) + u"，原因："_s +
                                             result.error);
            result = downloadPicture(worker, a, path);
        }
        if (result.ok) {
            if (rewrite)
                rewriteAddress(description, t, a, replacement);
            insertImage(a, path, replacement, true);
            worker.ReportLine(retry > 0 ? RetrySucceededLine : SucceededLine,
                              retry > 0 ? u" 重新下载成功！"_s : u" 下载成功！"_s);
            continue;
        }
        // A failed picture leaves no file behind.
        QFile::remove(path);
        if (retry > 0)
            worker.ReportLine(StillFailedLine, u" ...仍然失败，原因："_s + result.error);
        else
            worker.ReportLine(FailedLine, u" ...失败，原因："_s + result.error);
        bool deleted = false;
        if ((fail.failDownLoad == 2 && fail.deleteHtml) || (fail.failDownLoad == 3 && fail.tryDeleteHtml)) {
            deleteCandidate(description, t);
            deleted = true;
        }
        recordFailure(attempt, record, a, true);
        if (deleted)
            worker.ReportLine(PictureDeletedLine, u" 图片无法下载，失败链接代码将会被删除："_s + a);
        else
            worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + a);
    }
    if (n > 0)
        worker.ReportLine(DescImagesDoneLine, u" 下载产品描述图片完成！"_s);
    return ParseOutcome::success();
}

// ---- Main and sale pictures ----

ImageStepResult MediaSteps::DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind)
{
    const SettingsValues &v = values();
    const bool sale = kind == ImageKind::Sale;
    KindSettings k;
    if (sale) {
        k = {u"销售属性"_s, &v.saleImageFail, v.renameTbi.tbiNominate2, v.renameTbi.tbiCharReplace2,
             SettingsList::TbiChar3List, SettingsList::TbiChar4List, v.descImageOption.copySaleImage,
             v.descImageOption.copySaleImageRange, 10};
    } else {
        k = {u"产品"_s, &v.logoImageFail, v.renameTbi.tbiNominate1, v.renameTbi.tbiCharReplace1,
             SettingsList::TbiChar1List, SettingsList::TbiChar2List, v.descImageOption.copyTitleImage,
             v.descImageOption.copyTitleImageRange, 1};
    }
    ProductWorkerPort &worker = attempt.worker;
    const QString &pageText = record.PageText;
    const QString folder = attempt.MainImageFolder;

    QStringList addresses;
    QString saleText;
    if (sale) {
        const QString block = RegexCollect(pageText, colourBlockPattern(), u"$1", CollectOption::SeparateLines);
        addresses = RegexCollectLines(block, colourPicturePattern(), u"$1", CollectOption::SeparateLines);
        saleText = RegexCollect(block, colourEntryPattern(), u"$2:1:0:$1|;");
    } else {
        const QString large =
            ReplaceAll(RegexCollect(pageText, largePicturePattern(), u"$1"), u".310x310", QStringView());
        if (!large.isEmpty())
            addresses += large;
        if (attempt.options.DownLoadImageMode == 0) {
            const QString strip = RegexCollect(pageText, thumbStripPattern(), u"$1");
            if (!strip.isEmpty())
                addresses += RegexCollectLines(strip, srcAddressPattern(), u"$1",
                                               CollectOption::SeparateLines | CollectOption::StripBreaks);
            if (addresses.size() > 1)
                addresses.removeAt(1);
        }
    }

    ImageStepResult result;
    QString mainText;
    int saved = 0; // k: the pictures of this product saved so far
    const qsizetype n = addresses.size();
    static const std::array<QString, 6> sizeNames{QString(), u"310x310"_s, u"summ"_s, QString(), QString(), QString()};
    for (qsizetype i = 0; i < n; ++i) {
        const QString &line = addresses[i];
        if (line.isEmpty())
            continue;
        const QString address = NormalizeAddress(ReplaceAll(line, u"summ.", QStringView()));

        // The name.
        QString name;
        bool numbered = false;
        switch (k.nominate) {
        case 1:
            name = RemoveBadNameChars(record.Title);
            numbered = true;
            break;
        case 2:
            name = record.OfferId;
            numbered = true;
            break;
        case 3:
            name = UniqueName();
            break;
        case 4:
            name = dateTimeName();
            break;
        default: {
            const QString last = address.mid(address.lastIndexOf(u'/') + 1);
            const qsizetype dot = last.lastIndexOf(u'.');
            name = dot < 0 ? last : last.left(dot);
            break;
        }
        }
        if (k.charReplace)
            name = applyReplacementLists(name, list(k.find), list(k.replacement));
        name = safeName(name);
        if (name.isEmpty())
            name = UniqueName();
        if ((folder + u'/' + name + u".tbi"_s).size() > 258)
            name = UniqueName();
        const ReservedFile reserved =
            reservePictureFile(folder, name, u".tbi"_s, numbered ? PictureNumbering::Always : PictureNumbering::OnCollision,
                               k.firstNumber);
        name = reserved.name;
        const QString &path = reserved.path;

        // The size alternatives, larger first.
        bool ok = false;
        bool tried = false;
        QString lastAddress = address;
        for (int alt = 0; alt < 6 && !ok; ++alt) {
            if (!k.fail->sel[alt])
                continue;
            QString altAddress = address;
            if (alt == 1)
                altAddress = ReplaceAll(address, u".jpg", u".310x310.jpg");
            else if (alt == 2)
                altAddress = ReplaceAll(address, u".jpg", u".summ.jpg");
            lastAddress = altAddress;
            if (!tried) {
                worker.ReportLine(MainImageLine, u" 正在下载"_s + sizeNames[alt] + k.kindName + u"图片 "_s +
                                                     QString::number(i + 1) + u'/' + QString::number(n) + u'(' +
                                                     percentText(i + 1, n) + u"%)："_s + altAddress + u"..."_s);
            } else {
                worker.ReportLine(SwitchLine, u" 切换下载"_s + sizeNames[alt] + u"图片："_s + altAddress + u"..."_s);
            }
            tried = true;
            Attempt outcome = downloadPicture(worker, altAddress, path);
            const int retries = qMax(0, k.fail->retries[alt]);
            int retry = 0;
            while (!outcome.ok && retry < retries) {
                ++retry;
                worker.ReportLine(RetryLine, u" ...失败，重新下载图片，重试次数："_s + QString::number(retry) +
                                                 u"，原因："_s + outcome.error);
                outcome = downloadPicture(worker, altAddress, path);
            }
            ok = outcome.ok;
            if (ok)
                worker.ReportLine(retry > 0 ? RetrySucceededLine : SucceededLine,
                                  retry > 0 ? u" 重新下载成功！"_s : u" 下载成功！"_s);
            else if (retry > 0)
                worker.ReportLine(StillFailedLine, u" ...仍然失败，原因："_s + outcome.error);
            else
                worker.ReportLine(FailedLine, u" ...失败，原因："_s + outcome.error);
        }
        result.saved = result.saved || tried;

        if (!ok) {
            QFile::remove(path);
            if (k.fail->failSel == 0) {
                result.outcome = ParseOutcome::failure(k.kindName + u"图片无法下载，失败链接："_s + lastAddress);
                result.newImages.clear();
                return result;
            }
            worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + lastAddress);
        } else {
            if (!sale)
                mainText += name + u":0:"_s + QString::number(saved) + u":|;"_s;
            if (record.DescImagesSaved && k.copy && !record.DescImageFolder.isEmpty() &&
                (k.copyRange == 0 || (k.copyRange == 1 && saved == 0))) {
                const QString copyPath = record.DescImageFolder + u'/' + name + u".jpg"_s;
                if (!QFileInfo::exists(copyPath) &&
                    !(QDir().mkpath(record.DescImageFolder) && QFile::copy(path, copyPath))) {
                    result.outcome = ParseOutcome::failure(u"无法将"_s + k.kindName + u"图片："_s + lastAddress +
                                                           u"\r\n下载一份到："_s + copyPath);
                    result.newImages.clear();
                    return result;
                }
            }
            ++saved;
        }
        if (sale) {
            if (ok) {
                saleText = ReplaceAll(saleText, line, name);
            } else {
                // A colour whose picture was given up names no picture: a name without its file would make the
                // import look for a picture that is not there.
                const QString entry = line + u":1:0:"_s;
                for (qsizetype at = saleText.indexOf(entry); at >= 0; at = saleText.indexOf(entry, at)) {
                    const qsizetype end = saleText.indexOf(u"|;"_s, at);
                    saleText.remove(at, (end < 0 ? saleText.size() : end + 2) - at);
                }
            }
        }
    }
    result.newImages = sale ? saleText : mainText;
    return result;
}

} // namespace rs
