// The main and sale pictures of a product: found on the page, named, downloaded in the first size that answers,
// and copied to the description-picture folder where the options say so.

#include "media/mediasteps.h"

#include "foundation/text/address.h"
#include "foundation/text/names.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "media/descpictures.h"
#include "media/picturedownload.h"
#include "media/picturefiles.h"
#include "product/parser/productrunoptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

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

KindSettings kindSettings(const SettingsValues &v, ImageKind kind)
{
    if (kind == ImageKind::Sale)
        return {u"销售属性"_s,
                &v.saleImageFail,
                v.renameTbi.tbiNominate2,
                v.renameTbi.tbiCharReplace2,
                SettingsList::TbiChar3List,
                SettingsList::TbiChar4List,
                v.descImageOption.copySaleImage,
                v.descImageOption.copySaleImageRange,
                10};
    return {u"产品"_s,
            &v.logoImageFail,
            v.renameTbi.tbiNominate1,
            v.renameTbi.tbiCharReplace1,
            SettingsList::TbiChar1List,
            SettingsList::TbiChar2List,
            v.descImageOption.copyTitleImage,
            v.descImageOption.copyTitleImageRange,
            1};
}

// The addresses of the large picture and of the thumbnails after the first (DownLoadImageMode 0).
QStringList mainPictureAddresses(const QString &pageText, int downLoadImageMode)
{
    QStringList addresses;
    const CheckedText page(pageText);
    const QString large = ReplaceAll(RegexCollect(page, largePicturePattern(), u"$1"), u".310x310", QStringView());
    if (!large.isEmpty())
        addresses += large;
    if (downLoadImageMode == 0) {
        const QString strip = RegexCollect(page, thumbStripPattern(), u"$1");
        if (!strip.isEmpty())
            addresses += RegexCollectLines(strip, srcAddressPattern(), u"$1",
                                           CollectOption::SeparateLines | CollectOption::StripBreaks);
        if (addresses.size() > 1)
            addresses.removeAt(1);
    }
    return addresses;
}

// The picture addresses of the colour block, and its entries as the sale text ("address:1:0:colour|;").
QStringList salePictureAddresses(const QString &pageText, QString &saleText)
{
    const QString block = RegexCollect(pageText, colourBlockPattern(), u"$1", CollectOption::SeparateLines);
    saleText = RegexCollect(block, colourEntryPattern(), u"$2:1:0:$1|;");
    return RegexCollectLines(block, colourPicturePattern(), u"$1", CollectOption::SeparateLines);
}

// The name a picture is saved under, before numbering; `numbered` tells whether it is always numbered.
QString pictureName(const KindSettings &k, const ProductRecord &record, const QString &address, bool &numbered)
{
    numbered = false;
    switch (k.nominate) {
    case 1:
        numbered = true;
        return RemoveBadNameChars(record.Title);
    case 2:
        numbered = true;
        return record.OfferId;
    case 3:
        return UniqueName();
    case 4:
        return dateTimeName();
    default: {
        const QString last = address.mid(address.lastIndexOf(u'/') + 1);
        const qsizetype dot = last.lastIndexOf(u'.');
        return dot < 0 ? last : last.left(dot);
    }
    }
}

// The file a picture is saved to: named by the kind's rule, cleaned, and reserved in the folder.
ReservedFile reservePicture(PictureStore &store, const KindSettings &k, const ProductRecord &record,
                            const QString &folder, const QString &address, const QStringList &find,
                            const QStringList &replacement)
{
    bool numbered = false;
    QString name = pictureName(k, record, address, numbered);
    if (k.charReplace)
        name = applyReplacementLists(name, find, replacement);
    name = safeName(name);
    if (name.isEmpty())
        name = UniqueName();
    if ((folder + u'/' + name + u".tbi"_s).size() > 258)
        name = UniqueName();
    return store.reserve(folder, name, u".tbi"_s, numbered ? PictureNumbering::Always : PictureNumbering::OnCollision,
                         k.firstNumber);
}

// The reserved files of the colours given up in this product's sale pictures. Their entries still name them, so
// they hold their names (and numbers) until the product's sale pictures are done, then go: no file is left where
// no picture was saved.
class SkippedPictures final
{
public:
    explicit SkippedPictures(PictureStore &store) : m_store(store) {}
    SkippedPictures(const SkippedPictures &) = delete;
    SkippedPictures &operator=(const SkippedPictures &) = delete;
    ~SkippedPictures()
    {
        for (const ReservedFile &file : m_files)
            m_store.release(file);
    }
    void hold(const ReservedFile &file) { m_files.push_back(file); }

private:
    PictureStore &m_store;
    std::vector<ReservedFile> m_files;
};

// One picture in its size alternatives, larger first, until one is downloaded. `lastAddress` is the address
// tried last; `tried` tells whether any alternative was selected.
bool downloadAlternatives(ProductWorkerPort &worker, PictureStore &store, const KindSettings &k, const QString &address,
                          const ReservedFile &file, qsizetype i, qsizetype n, QString &lastAddress, bool &tried)
{
    static const std::array<QString, 6> sizeNames{QString(), u"310x310"_s, u"summ"_s, QString(), QString(), QString()};
    lastAddress = address;
    tried = false;
    for (int alt = 0; alt < 6; ++alt) {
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
        if (downloadPicture(worker, store, file, altAddress, qMax(0, k.fail->retries[alt])))
            return true;
    }
    return false;
}

// A copy of a saved picture in the product's description-picture folder, unless one is there already.
Result<void> copyToDescFolder(PictureStore &store, const QString &kindName, const ProductRecord &record,
                              const QString &name, const QString &path, const QString &address)
{
    const QString copyPath = record.DescImageFolder + u'/' + name + u".jpg"_s;
    if (!(QDir().mkpath(record.DescImageFolder) && store.copy(path, record.DescImageFolder, name + u".jpg"_s)))
        return fail(u"无法将"_s + kindName + u"图片："_s + address + u"\r\n下载一份到："_s + copyPath);
    return {};
}

} // namespace

ImageStepResult MediaSteps::DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind)
{
    const bool sale = kind == ImageKind::Sale;
    const KindSettings k = kindSettings(values(), kind);
    ProductWorkerPort &worker = attempt.worker;
    const QString folder = attempt.MainImageFolder;

    QString saleText;
    const QStringList addresses = sale ? salePictureAddresses(record.PageText, saleText)
                                       : mainPictureAddresses(record.PageText, attempt.options.downloadImageMode);
    const auto failed = [](ImageStepResult &result, QString text) {
        result.outcome = ParseOutcome::failure(std::move(text));
        result.newImages.clear();
        return result;
    };

    ImageStepResult result;
    SkippedPictures skipped(m_pictures);
    QString mainText;
    int saved = 0; // k: the pictures of this product saved so far
    const qsizetype n = addresses.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &line = addresses[i];
        if (line.isEmpty())
            continue;
        const QString address = NormalizeAddress(ReplaceAll(line, u"summ.", QStringView()));

        const ReservedFile reserved =
            reservePicture(m_pictures, k, record, folder, address, list(k.find), list(k.replacement));
        const QString &name = reserved.name;
        const QString &path = reserved.path;

        QString lastAddress;
        bool tried = false;
        const bool ok = downloadAlternatives(worker, m_pictures, k, address, reserved, i, n, lastAddress, tried);
        result.saved = result.saved || tried;

        if (!ok) {
            if (sale && k.fail->failSel != 0)
                skipped.hold(reserved);
            else
                m_pictures.release(reserved);
            if (k.fail->failSel == 0)
                return failed(result, k.kindName + u"图片无法下载，失败链接："_s + lastAddress);
            worker.ReportLine(PictureGivenUpLine, u" 图片无法下载，失败链接："_s + lastAddress);
        } else {
            if (!sale)
                mainText += name + u":0:"_s + QString::number(saved) + u":|;"_s;
            if (record.DescImagesSaved && k.copy && !record.DescImageFolder.isEmpty() &&
                (k.copyRange == 0 || (k.copyRange == 1 && saved == 0))) {
                if (const Result<void> copied =
                        copyToDescFolder(m_pictures, k.kindName, record, name, path, lastAddress);
                    !copied)
                    return failed(result, copied.error());
            }
            ++saved;
        }
        // A colour keeps its entry, under its name, whether its picture was saved or not: the seller can put the
        // file in place before importing.
        if (sale)
            saleText = ReplaceAll(saleText, line, name);
    }
    result.newImages = sale ? saleText : mainText;
    return result;
}

} // namespace rs
