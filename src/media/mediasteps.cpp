// The description side of the media steps: the run's picture folder and images table, custom picture deletion,
// chat links, batch edit and the description pictures. The main and sale pictures are in mainpictures.cpp.

#include "media/mediasteps.h"

#include "foundation/database/database.h"
#include "foundation/text/address.h"
#include "foundation/text/names.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "listing/productstore.h"
#include "media/descedit.h"
#include "media/descpictures.h"
#include "media/picturedownload.h"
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

// A failed picture's code is deleted from the description.
bool deletesFailedCode(const DescImageFail &fail)
{
    // True only for failure mode 2 with deleteHtml set, or mode 3 with tryDeleteHtml set; every
    // other mode keeps the failed picture's code in the description.
    return (fail.failDownLoad == 2 && fail.deleteHtml) || (fail.failDownLoad == 3 && fail.tryDeleteHtml);
}

} // namespace

MediaSteps::MediaSteps(MediaRunSetup setup) : m_setup(std::move(setup))
{
    // A null settings pointer falls back to defaults built from the data folder and the current
    // time, so values() can dereference m_settings unconditionally.
    m_settings = m_setup.settings;
    if (!m_settings)
        m_settings = std::make_shared<const SettingsValues>(
            SettingsValues::defaults(m_setup.dataDir, QDateTime::currentDateTime()));
    // Every list is read once, here, by index from 0 to SettingsListCount; without a list function
    // every entry of m_lists stays an empty list.
    if (m_setup.list) {
        for (std::size_t i = 0; i < SettingsListCount; ++i)
            m_lists[i] = m_setup.list(static_cast<SettingsList>(i));
    }
}

MediaSteps::~MediaSteps() = default;

namespace {

// The first-level folder below the base that the options name; for the random rule, `random`.
QString firstLevelFolder(const SaveImage &save, const QString &saveFilePath, const QString &random)
{
    // Rule 0 returns the caller's random name, 1 the save file's base name, 3 the trimmed
    // configured name and 4 no level at all; any other value, 2 included, gives the save file's
    // base name with a suffix.
    switch (save.descImageFolderSelect) {
    case 0:
        return random;
    case 1:
        return safeName(SaveFileBase(saveFilePath));
    case 3:
        return safeName(save.descImageFolder.trimmed());
    case 4:
        return {};
    default:
        return safeName(SaveFileBase(saveFilePath) + u"_描述图片"_s);
    }
}

QString descriptionPictureBase(const SaveImage &save, const QString &dataDir)
{
    // An empty configured path falls back to the data folder.
    QString base = save.descImagePath.isEmpty() ? dataDir : save.descImagePath;
    // Trailing separators are stripped but at least one character is kept, so "D:/pics//" becomes
    // "D:/pics" while "/" stays "/".
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    return base;
}

QString underBase(const QString &base, const QString &firstLevel)
{
    // With no first-level name the pictures go straight into the base folder.
    return firstLevel.isEmpty() ? base : base + u'/' + firstLevel;
}

} // namespace

QString MediaSteps::lastDescriptionFolder(const SettingsValues &values, const QString &saveFilePath,
                                          const QString &dataDir)
{
    const SaveImage &save = values.saveImage;
    // The random rule makes a new folder each run, so no earlier folder can be named.
    if (save.descImageFolderSelect == 0)
        return {};
    return underBase(descriptionPictureBase(save, dataDir), firstLevelFolder(save, saveFilePath, {}));
}

Result<void> MediaSteps::startRun()
{
    const SaveImage &save = values().saveImage;
    // A GUID is made only for rule 0; Id128 gives 32 hex digits without braces or hyphens,
    // upper-cased here.
    m_firstLevel = firstLevelFolder(
        save, m_setup.saveFilePath,
        save.descImageFolderSelect == 0 ? QUuid::createUuid().toString(QUuid::Id128).toUpper() : QString());
    m_baseFolder = underBase(descriptionPictureBase(save, m_setup.dataDir), m_firstLevel);
    {
        // State from an earlier run on the same object is dropped so that its failures and rows do
        // not leak into this run.
        const std::lock_guard lock(m_failMutex);
        m_failLists.clear();
        m_failMarked.clear();
    }
    {
        const std::lock_guard lock(m_imagesMutex);
        m_images.clear();
        m_unsavedRows.clear();
    }

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_baseFolder))
        return fail(u"无法创建产品描述图片文件夹："_s + m_baseFolder);
    if (!m_setup.databasePath.isEmpty()) {
        Result<void> opened;
        Database &db = threadConnection(m_setup.databasePath, &opened);
        // A connection that failed to open passes its own error on, so one message covers both
        // failures.
        const Result<void> emptied = opened.ok() ? db.exec(u"Delete From images"_s) : opened;
        if (!emptied)
            return fail(u"清空图片记录失败: "_s + emptied.error());
    }
    return {};
}

void MediaSteps::finishRun()
{
    // The rows are written before the folder is touched; rmdir removes only an empty folder, so a
    // run that saved pictures keeps them.
    saveImageRows();
    if (!m_baseFolder.isEmpty())
        QDir().rmdir(m_baseFolder);
}

QStringList MediaSteps::TakeDescImageFailLines()
{
    const std::lock_guard lock(m_failMutex);
    // Copying into std::map orders the lists by worker number, whatever the hash order.
    std::map<int, QStringList> ordered(m_failLists.keyValueBegin(), m_failLists.keyValueEnd());
    m_failLists.clear();
    // m_failMarked is cleared with the lists so that the next list again starts with its product's
    // line.
    m_failMarked.clear();
    QStringList lines;
    for (const auto &[worker, entries] : ordered) {
        if (entries.isEmpty())
            continue;
        // The heading is added once, before the first non-empty list only.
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
        // Row id and link together identify the product, so the same link at two rows gets its own
        // line each time.
        const QString product = QString::number(record.RowId) + u' ' + record.Link;
        // Example: worker 2 fails two pictures of row 5, giving one "产品链接：" line and then both
        // addresses; a failure on row 6 adds a new product line.
        if (m_failMarked.value(attempt.WorkerNo) != product) {
            m_failMarked.insert(attempt.WorkerNo, product);
            entries += u"产品链接："_s + record.Link;
        }
        entries += address;
    }
    // The reuse path passes false because the table already holds a failed row for the address.
    if (insertRow)
        insertImage(address, {}, {}, false);
}

bool MediaSteps::lookupImage(const QString &address, ImagesRow &row) const
{
    const std::lock_guard lock(m_imagesMutex);
    // The row is copied out while the lock is held, so the caller never touches the hash unlocked.
    const auto found = m_images.constFind(address);
    if (found == m_images.cend())
        return false;
    row = *found;
    return true;
}

void MediaSteps::insertImage(const QString &address, const QString &localPath, const QString &replaceUrl, bool ok)
{
    const ImagesRow row{localPath, replaceUrl, ok};
    const std::lock_guard lock(m_imagesMutex);
    // The first row of an address answers every later lookup, but every call still appends to the
    // unsaved rows, so the table gets each insert.
    if (!m_images.contains(address))
        m_images.insert(address, row);
    m_unsavedRows.append({address, row});
}

void MediaSteps::saveImageRows()
{
    QList<std::pair<QString, ImagesRow>> rows;
    {
        const std::lock_guard lock(m_imagesMutex);
        // Swapping takes the pending rows under the lock and writes them outside it, so workers
        // can keep adding rows meanwhile.
        rows.swap(m_unsavedRows);
    }
    // Without a database path the taken rows are dropped.
    if (rows.isEmpty() || m_setup.databasePath.isEmpty())
        return;
    Result<void> opened;
    Database &db = threadConnection(m_setup.databasePath, &opened);
    if (!opened.ok())
        return;
    // The table only tells about the run that wrote it: a failed write loses nothing the run still needs.
    Transaction transaction(db);
    if (!transaction.ok())
        return;
    for (const auto &[address, row] : std::as_const(rows)) {
        // The first failing insert returns before commit.
        if (!db.exec(u"insert into images (weburl, localurl, replaceurl, IsSuccess) values (?, ?, ?, ?)"_s,
                     {address, row.localUrl, row.replaceUrl, row.success}))
            return;
    }
    static_cast<void>(transaction.commit());
}

void MediaSteps::claimAddress(const QString &address)
{
    std::unique_lock lock(m_claimMutex);
    // The predicate is checked again on every wake-up, so a worker goes on only once no other
    // worker holds the address.
    m_claimReleased.wait(lock, [&] { return !m_claimed.contains(address); });
    m_claimed.insert(address);
}

void MediaSteps::releaseAddress(const QString &address)
{
    {
        const std::lock_guard lock(m_claimMutex);
        m_claimed.remove(address);
    }
    // Every waiter is woken; each checks the set again, and only one of those waiting on this
    // address can claim it.
    m_claimReleased.notify_all();
}

// ---- Description editing ----

ParseOutcome MediaSteps::DeleteCustomImages(ProductAttempt &attempt, ProductRecord &, QString &description)
{
    const SettingsValues &v = values();
    // With the range option off the description is left as it is.
    if (!v.deleteImageRange.open)
        return ParseOutcome::success();
    DeletionRules rules{v.deleteImageRange, v.deleteImageType, v.deleteImageProperty,
                        list(SettingsList::ImageDeleteList)};
    // The progress lines are reported only when at least one picture was deleted.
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
    // Only modes 1 to 6 edit; 0 or any other value returns the description unchanged.
    if (edit.descEditMode < 1 || edit.descEditMode > 6)
        return ParseOutcome::success();
    attempt.worker.ReportLine(EditingLine, u" 正在编辑产品描述..."_s);
    EditSnippets snippets;
    // Each snippet joins the lines of one list file into a single text.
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
    // Rule 0 names the folder from the title, 1 from the offer id, 2 with a generated name; any
    // other value returns empty, which puts the pictures in the base folder.
    switch (v.saveImage.imageSubfolder) {
    case 0: {
        QString name = RemoveBadNameChars(record.Title);
        if (v.renameTitle.charReplace) {
            name = applyReplacementLists(name, list(SettingsList::TitleChar1List), list(SettingsList::TitleChar2List));
            // When the replacement lists empty the title, the offer id takes its place.
            if (name.isEmpty())
                name = record.OfferId;
        }
        name = safeName(name);
        // A name that safeName empties falls back to the offer id, then to a generated name.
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
    // Example: replaceAddr "R", first level "F" and subfolder "S" give "R/F/S"; with neither
    // level, the separator added here is chopped again, giving "R".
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

// Holds references to one call's arguments, so it lives only inside DownloadDescriptionImages.
struct MediaSteps::DescPictureRun
{
    ProductAttempt &attempt;
    ProductRecord &record;
    QString &description;
    QString folder; // the product's picture folder
    QString base;   // the replacement base address
    // Made with the first picture that is really downloaded: most descriptions of a run need no new folder.
    bool folderMade = false;
};

ParseOutcome MediaSteps::DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record, QString &description)
{
    const SettingsValues &v = values();
    // The flag is set even when downloading is off, so the record tells whether its description
    // pictures were handled.
    record.DescImagesSaved = v.updateInfo.downLoadImage;
    if (!v.updateInfo.downLoadImage)
        return ParseOutcome::success();
    ProductWorkerPort &worker = attempt.worker;

    QStringList lines = SelectCandidates(
        description,
        {v.downLoadImageRange, v.downLoadImageType, v.downLoadImageProperty, list(SettingsList::ImageFilterList)},
        attempt.options.sites);
    // A page can name any number of pictures; those past the bound keep their web addresses in the description.
    if (const int most = v.updateInfo.descImageMax; lines.size() > most) {
        worker.ReportLine(DescImageLine,
                          u" 产品描述图片共 %1 张，超过上限 %2 张，只下载前 %2 张"_s.arg(lines.size()).arg(most));
        lines.resize(most);
    }
    const qsizetype n = lines.size();

    const QString subfolder = productSubfolderName(record);
    DescPictureRun run{attempt, record, description,
                       subfolder.isEmpty() ? m_baseFolder : m_baseFolder + u'/' + subfolder,
                       replacementBase(subfolder)};
    // The folder is recorded even when no picture ends up being downloaded into it.
    record.DescImageFolder = run.folder;
    const bool noRepeat = v.descImageOption.noRepeatImage;

    for (qsizetype i = 0; i < n; ++i) {
        const QString candidate = lines[i].trimmed();
        const QString address = pictureAddress(candidate);
        worker.ReportLine(DescImageLine, u" 正在下载产品描述图片 "_s + QString::number(i + 1) + u'/' +
                                             QString::number(n) + u'(' + percentText(i + 1, n) + u"%)："_s + address +
                                             u"..."_s);
        // Claiming before the lookup makes a second worker with the same address wait, then find
        // the first worker's row instead of downloading again.
        if (noRepeat)
            claimAddress(address);
        // The guard releases the claim at the end of each iteration, including the continue below.
        const auto release = qScopeGuard([&] {
            if (noRepeat)
                releaseAddress(address);
        });
        // Without the no-repeat option there is no lookup, and every candidate is downloaded.
        if (noRepeat && reuseStoredPicture(run, candidate, address))
            continue;
        saveDescPicture(run, candidate, address);
    }
    if (n > 0)
        worker.ReportLine(DescImagesDoneLine, u" 下载产品描述图片完成！"_s);
    return ParseOutcome::success();
}

bool MediaSteps::reuseStoredPicture(DescPictureRun &run, const QString &candidate, const QString &address)
{
    ImagesRow row;
    // No row, or a successful row without a local path, means the picture is downloaded again; a
    // row with a path is reused, and a row without one is a stored failure.
    if (!lookupImage(address, row) || (row.success && row.localUrl.isEmpty()))
        return false;
    ProductWorkerPort &worker = run.attempt.worker;
    if (!row.localUrl.isEmpty()) {
        // The stored replacement address is used, so every product points at the one saved file.
        if (values().updateInfo.replaceImage)
            rewriteAddress(run.description, candidate, address, row.replaceUrl);
        worker.ReportLine(AlreadySavedLine, u" 图片已经存在，跳过不下载！"_s);
    } else {
        if (deletesFailedCode(values().descImageFail))
            deleteCandidate(run.description, candidate);
        recordFailure(run.attempt, run.record, address, false);
        worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + address);
    }
    return true;
}

QString MediaSteps::descPictureName(const QString &folder, const QString &filePart, const QString &ext) const
{
    const RenameImage &rename = values().renameImage;
    QString name;
    // Rule 1 gives a generated name, 2 a date-time name; otherwise the file part loses its last
    // extension, so "a.b.jpg" becomes "a.b".
    switch (rename.imageNominate) {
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
    if (rename.imageCharReplace)
        name = applyReplacementLists(name, list(SettingsList::ImageChar1List), list(SettingsList::ImageChar2List));
    name = safeName(name);
    // A name that the lists or safeName empty gets a generated one.
    if (name.isEmpty())
        name = UniqueName();
    // Example: a 250-character folder with "/", a 10-character name and ".jpg" makes 265
    // characters, over 258, so a generated name replaces it.
    if ((folder + u'/' + name + ext).size() > 258)
        name = UniqueName();
    return name;
}

void MediaSteps::saveDescPicture(DescPictureRun &run, const QString &candidate, const QString &address)
{
    const SettingsValues &v = values();
    // Without a '/', lastIndexOf gives -1 and the whole address becomes the file part.
    const QString filePart = address.mid(address.lastIndexOf(u'/') + 1);
    QString ext = RemoveBadNameChars(addressExtension(filePart));
    // An extension shorter than two characters, such as "" or ".", becomes ".jpg".
    if (ext.size() < 2)
        ext = u".jpg"_s;
    const QString name = descPictureName(run.folder, filePart, ext);
    // A failed mkpath leaves folderMade false, so the next picture tries again.
    if (!run.folderMade)
        run.folderMade = QDir().mkpath(run.folder);
    // On a name collision the store numbers the file, so reserved.name can differ from name and is
    // the one used below.
    const ReservedFile reserved = m_pictures.reserve(run.folder, name, ext, PictureNumbering::OnCollision);
    const QString &path = reserved.path;
    // Replace type 0 writes the local path into the description; any other type writes the
    // replacement base plus the reserved file name.
    const QString replacement = v.replaceOption.replaceType == 0 ? path : run.base + u'/' + reserved.name + ext;

    const DescImageFail &fail = v.descImageFail;
    int retries = 0;
    // Only failure modes 0 and 3 retry, using their own counts; a negative count becomes 0.
    if (fail.failDownLoad == 0 || fail.failDownLoad == 3)
        retries = qMax(0, fail.failDownLoad == 0 ? fail.repeatTimes : fail.tryRepeatTimes);
    if (downloadPicture(run.attempt.worker, m_pictures, reserved, address, retries)) {
        if (v.updateInfo.replaceImage)
            rewriteAddress(run.description, candidate, address, replacement);
        // The successful row lets later candidates with this address reuse the saved file.
        insertImage(address, path, replacement, true);
        return;
    }
    // A failed picture leaves no file behind.
    m_pictures.release(reserved);
    const bool deleted = deletesFailedCode(fail);
    if (deleted)
        deleteCandidate(run.description, candidate);
    // The failed row goes into the images table, so a repeat of this address is not downloaded
    // again.
    recordFailure(run.attempt, run.record, address, true);
    if (deleted)
        run.attempt.worker.ReportLine(PictureDeletedLine, u" 图片无法下载，失败链接代码将会被删除："_s + address);
    else
        run.attempt.worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + address);
}

} // namespace rs
