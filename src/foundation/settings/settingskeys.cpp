/*
 * Maps settings.ini keys to fields of SettingsValues and supplies the defaults that depend on the
 * machine and the time. buildTable lists one row per key binding: group, section, key name, an
 * accessor returning a reference to the field, flags, and an optional function that normalizes an
 * integer. keyTable builds this table on first use and keeps it for the life of the program.
 * groupKeys and groupLists pick out a group's keys and list files, wholeFileOrder gives the order
 * in which the numbered groups are visited, and isGroup tells those groups apart from the other
 * sections.
 */
#include "foundation/settings/settingskeys.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace rs {

// Uses the user's documents folder, or the home folder when the platform reports none, with native
// separators (backslashes on Windows).
QString SettingsValues::firstSaveFolder()
{
    // Not the working folder: started from a menu that is the home folder's root, from a terminal anything.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::toNativeSeparators(documents.isEmpty() ? QDir::homePath() : documents);
}

// Starts from the member initializers of SettingsValues and fills in only what depends on the
// machine or the moment: the save folder, the description image folder and the four USERDEFINE
// time filters.
SettingsValues SettingsValues::defaults(const QString &dataDir, const QDateTime &now)
{
    SettingsValues values;
    // Computed at each call, so it follows the current user's documents folder rather than a fixed
    // path.
    values.saveFile.saveFilePath = firstSaveFolder();
    // QDir resolves a relative dataDir against the current working folder before it is stored.
    values.saveImage.descImagePath = QDir::toNativeSeparators(QDir(dataDir).absolutePath());
    // Both bounds of each filter take the same date and time, so they stay equal until the user
    // changes one.
    for (TimeFilter *filter : {&values.userDefine.createTime, &values.userDefine.listTime, &values.userDefine.modified,
                               &values.userDefine.delistTime}) {
        filter->date1 = filter->date2 = now.date();
        filter->time1 = filter->time2 = now.time();
    }
    return values;
}

namespace settingskeys {
namespace {

// Builds one table row. The unary plus turns the captureless accessor lambda into a plain function
// pointer, which is what FieldRef is built from. flags defaults to NoFlags and normalize to none.
template <class Lambda>
KeyDefinition key(SettingsGroup group, const char *section, const char *name, Lambda field, unsigned flags = NoFlags,
                  int (*normalize)(int) = nullptr)
{
    return KeyDefinition{group, section, name, FieldRef(+field), flags, normalize};
}

// Expands to a captureless lambda that returns a reference to the named member of SettingsValues.
// The explicit auto & return type is needed because a deduced lambda return type would be a copy.
#define RS_FIELD(path)                                                                                                 \
    [](SettingsValues & v) -> auto &                                                                                   \
    {                                                                                                                  \
        return v.path;                                                                                                 \
    }

// Keeps 0 to 5 and maps anything else to 0, so 3 stays 3 while 6 and -1 both become 0. Attached to
// the four *Operate keys.
int operationOrKeep(int value)
{
    return value >= 0 && value <= 5 ? value : 0;
}

// Keeps 0 to 3 and maps anything else to 0, so 2 stays 2 and 4 becomes 0. Attached to
// PriceOperate1 and SalePriceOperate1.
int roundingOrKeep(int value)
{
    return value >= 0 && value <= 3 ? value : 0;
}

// Keeps 0 and 1 and turns every other value, such as 5 or -1, into 2. Used only for
// DownLoadImageMode.
int imageModeOrNone(int value)
{
    return value == 0 || value == 1 ? value : 2;
}

// A bound of zero or less would refuse every page or picture: such a value reads as the default.
template <int Default> int positiveOrDefault(int value)
{
    return value > 0 ? value : Default;
}

// Rows are appended in the order written here, and keyTable and groupKeys return them in that same
// order. Section and key strings are kept exactly as written, irregular case included, and each
// row ties one of them to one field.
std::vector<KeyDefinition> buildTable()
{
    using G = SettingsGroup;
    std::vector<KeyDefinition> t;
    // CLOSEINFO
    t.push_back(key(G::CloseInfo, "CLOSEINFO", "MinWhenClose", RS_FIELD(closeInfo.minWhenClose)));
    t.push_back(key(G::CloseInfo, "CLOSEINFO", "noticeagain", RS_FIELD(closeInfo.noticeAgain)));
    // SAVEFILE
    t.push_back(key(G::SaveFile, "SAVEFILE", "SaveFilePath", RS_FIELD(saveFile.saveFilePath)));
    t.push_back(key(G::SaveFile, "SAVEFILE", "UDKeyWord", RS_FIELD(saveFile.udKeyWord)));
    // BEFOREINFO
    t.push_back(key(G::BeforeInfo, "BEFOREINFO", "DownLoadMode", RS_FIELD(beforeInfo.downLoadMode)));
    // USERDEFINE
    t.push_back(key(G::UserDefine, "USERDEFINE", "UserDetail", RS_FIELD(userDefine.userDetail)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDValiDate", RS_FIELD(userDefine.udValiDate)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "ShipCost", RS_FIELD(userDefine.shipCost)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "PostalCost", RS_FIELD(userDefine.postalCost)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "ExpressCost", RS_FIELD(userDefine.expressCost)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "EMSCost", RS_FIELD(userDefine.emsCost)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDProvince", RS_FIELD(userDefine.udProvince)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDCity", RS_FIELD(userDefine.udCity)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDdiscount", RS_FIELD(userDefine.udDiscount)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDguarantee", RS_FIELD(userDefine.udGuarantee)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDinvoice", RS_FIELD(userDefine.udInvoice)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDshopwindow", RS_FIELD(userDefine.udShopWindow)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDapprovestatus", RS_FIELD(userDefine.udApproveStatus)));
    t.push_back(key(G::UserDefine, "USERDEFINE", "UDOuterid", RS_FIELD(userDefine.udOuterId)));
// Adds seven keys per time filter, named by pasting the prefix onto fixed suffixes: "Createtime"
// gives Createtime_op1, Createtime_Date1 and so on up to Createtime_Time2. The four uses below add
// 28 USERDEFINE rows.
#define RS_TIME_FILTER(prefix, member)                                                                                 \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_op1", RS_FIELD(userDefine.member.op1)));                     \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_Date1", RS_FIELD(userDefine.member.date1)));                 \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_Time1", RS_FIELD(userDefine.member.time1)));                 \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_join", RS_FIELD(userDefine.member.join)));                   \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_op2", RS_FIELD(userDefine.member.op2)));                     \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_Date2", RS_FIELD(userDefine.member.date2)));                 \
    t.push_back(key(G::UserDefine, "USERDEFINE", prefix "_Time2", RS_FIELD(userDefine.member.time2)))
    RS_TIME_FILTER("Createtime", createTime);
    RS_TIME_FILTER("listtime", listTime);
    RS_TIME_FILTER("modified", modified);
    RS_TIME_FILTER("Delisttime", delistTime);
#undef RS_TIME_FILTER
    // SAVEIMAGE
    t.push_back(key(G::SaveImage, "SAVEIMAGE", "DescImagePathAsCSV", RS_FIELD(saveImage.descImagePathAsCsv)));
    t.push_back(key(G::SaveImage, "SAVEIMAGE", "DescImagePath", RS_FIELD(saveImage.descImagePath)));
    t.push_back(key(G::SaveImage, "SAVEIMAGE", "DescImagefolderSelect", RS_FIELD(saveImage.descImageFolderSelect)));
    t.push_back(key(G::SaveImage, "SAVEIMAGE", "DescImagefolder", RS_FIELD(saveImage.descImageFolder)));
    t.push_back(key(G::SaveImage, "SAVEIMAGE", "ImageSubfolder", RS_FIELD(saveImage.imageSubfolder)));
    // DownLoadImageRange, DownLoadImageType, DownLoadImageProperty
    t.push_back(key(G::DownLoadImage, "DownLoadImageRange", "DLImageKeyWord", RS_FIELD(downLoadImageRange.keyWord)));
    t.push_back(key(G::DownLoadImage, "DownLoadImageRange", "DLImageAli", RS_FIELD(downLoadImageRange.ali)));
    t.push_back(key(G::DownLoadImage, "DownLoadImageRange", "DLImageLink", RS_FIELD(downLoadImageRange.link)));
    t.push_back(key(G::DownLoadImage, "DownLoadImageRange", "DLImageBNum", RS_FIELD(downLoadImageRange.bNum)));
    t.push_back(key(G::DownLoadImage, "DownLoadImageRange", "DLImageENum", RS_FIELD(downLoadImageRange.eNum)));
// Adds six rows, one per image extension plus none, under the given group and section. The
// download and delete sections share these key names but bind different fields.
#define RS_IMAGE_TYPES(group, section, member)                                                                         \
    t.push_back(key(group, section, "jpg", RS_FIELD(member.jpg)));                                                     \
    t.push_back(key(group, section, "jpeg", RS_FIELD(member.jpeg)));                                                   \
    t.push_back(key(group, section, "gif", RS_FIELD(member.gif)));                                                     \
    t.push_back(key(group, section, "bmp", RS_FIELD(member.bmp)));                                                     \
    t.push_back(key(group, section, "png", RS_FIELD(member.png)));                                                     \
    t.push_back(key(group, section, "none", RS_FIELD(member.none)))
    RS_IMAGE_TYPES(G::DownLoadImage, "DownLoadImageType", downLoadImageType);
    t.push_back(key(G::DownLoadImage, "DownLoadImageProperty", "src", RS_FIELD(downLoadImageProperty.src)));
    t.push_back(
        key(G::DownLoadImage, "DownLoadImageProperty", "background", RS_FIELD(downLoadImageProperty.background)));
    // DeleteImageRange, DeleteImageType, DeleteImageProperty
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DeleteImageOpen", RS_FIELD(deleteImageRange.open)));
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DelImageKeyWord", RS_FIELD(deleteImageRange.keyWord)));
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DelImageAli", RS_FIELD(deleteImageRange.ali)));
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DelImageLink", RS_FIELD(deleteImageRange.link)));
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DelImageBNum", RS_FIELD(deleteImageRange.bNum)));
    t.push_back(key(G::DeleteImage, "DeleteImageRange", "DelImageENum", RS_FIELD(deleteImageRange.eNum)));
    RS_IMAGE_TYPES(G::DeleteImage, "DeleteImageType", deleteImageType);
#undef RS_IMAGE_TYPES
    t.push_back(key(G::DeleteImage, "DeleteImageProperty", "src", RS_FIELD(deleteImageProperty.src)));
    t.push_back(key(G::DeleteImage, "DeleteImageProperty", "background", RS_FIELD(deleteImageProperty.background)));
    // PRICE, SALEPRICE, NUMBER, SALENUMBER
    t.push_back(key(G::Price, "PRICE", "PriceOperate", RS_FIELD(price.operate), NoFlags, operationOrKeep));
    t.push_back(key(G::Price, "PRICE", "PriceOperate1", RS_FIELD(price.operate1), NoFlags, roundingOrKeep));
    t.push_back(key(G::Price, "PRICE", "NormalPrice", RS_FIELD(price.value)));
    t.push_back(key(G::Price, "PRICE", "PriceRange", RS_FIELD(price.range)));
    t.push_back(
        key(G::SalePrice, "SALEPRICE", "SalePriceOperate", RS_FIELD(salePrice.operate), NoFlags, operationOrKeep));
    t.push_back(
        key(G::SalePrice, "SALEPRICE", "SalePriceOperate1", RS_FIELD(salePrice.operate1), NoFlags, roundingOrKeep));
    t.push_back(key(G::SalePrice, "SALEPRICE", "SalePrice", RS_FIELD(salePrice.value)));
    t.push_back(key(G::SalePrice, "SALEPRICE", "SalePriceRange", RS_FIELD(salePrice.range)));
    t.push_back(key(G::Number, "NUMBER", "NumberOperate", RS_FIELD(number.operate), NoFlags, operationOrKeep));
    t.push_back(key(G::Number, "NUMBER", "NormalNumber", RS_FIELD(number.value)));
    t.push_back(key(G::Number, "NUMBER", "NumberRange", RS_FIELD(number.range)));
    t.push_back(
        key(G::SaleNumber, "SALENUMBER", "SaleNumberOperate", RS_FIELD(saleNumber.operate), NoFlags, operationOrKeep));
    t.push_back(key(G::SaleNumber, "SALENUMBER", "SaleNumber", RS_FIELD(saleNumber.value)));
    t.push_back(key(G::SaleNumber, "SALENUMBER", "SaleNumberRange", RS_FIELD(saleNumber.range)));
    // WELCOME
    t.push_back(key(G::Welcome, "WELCOME", "WelcomeNotice", RS_FIELD(welcome.welcomeNotice)));
    // TOPAPP
    t.push_back(key(G::TopApp, "TOPAPP", "App_Key", RS_FIELD(topApp.appKey)));
    // One of three rows flagged Secret; the others are PPassW and MemberPassword.
    t.push_back(key(G::TopApp, "TOPAPP", "App_Secret", RS_FIELD(topApp.appSecret), Secret));
    // ReplaceOption
    t.push_back(key(G::ReplaceOption, "ReplaceOption", "ReplaceType", RS_FIELD(replaceOption.replaceType)));
    t.push_back(key(G::ReplaceOption, "ReplaceOption", "ReplaceAddr", RS_FIELD(replaceOption.replaceAddr)));
    // ProxyOption
    t.push_back(key(G::Proxy, "ProxyOption", "UseProxy", RS_FIELD(proxy.useProxy)));
    t.push_back(key(G::Proxy, "ProxyOption", "PServer", RS_FIELD(proxy.pServer)));
    t.push_back(key(G::Proxy, "ProxyOption", "PPort", RS_FIELD(proxy.pPort)));
    t.push_back(key(G::Proxy, "ProxyOption", "PUser", RS_FIELD(proxy.pUser)));
    t.push_back(key(G::Proxy, "ProxyOption", "PPassW", RS_FIELD(proxy.pPassW), Secret));
    // DESCEDIT
    t.push_back(key(G::DescEdit, "DESCEDIT", "DescEditMode", RS_FIELD(descEdit.descEditMode)));
    t.push_back(key(G::DescEdit, "DESCEDIT", "PTDXX", RS_FIELD(descEdit.pt.dxx)));
    t.push_back(key(G::DescEdit, "DESCEDIT", "PTQBJ", RS_FIELD(descEdit.pt.qbj)));
    t.push_back(key(G::DescEdit, "DESCEDIT", "PTKG", RS_FIELD(descEdit.pt.kg)));
    t.push_back(key(G::DescEdit, "DESCEDIT", "PTHH", RS_FIELD(descEdit.pt.hh)));
// Adds five rows per use: the prefix, then one of YM, DXX, QBJ, KG or HH, then the suffix. ("Del",
// "1", del1) gives DelYM1 through DelHH1, and ("QSTZ", "", qstz) gives QSTZYM through QSTZHH. The
// PT rows above have no YM key.
#define RS_KEYWORD_OPTIONS(prefix, suffix, member)                                                                     \
    t.push_back(key(G::DescEdit, "DESCEDIT", prefix "YM" suffix, RS_FIELD(descEdit.member.ym)));                       \
    t.push_back(key(G::DescEdit, "DESCEDIT", prefix "DXX" suffix, RS_FIELD(descEdit.member.dxx)));                     \
    t.push_back(key(G::DescEdit, "DESCEDIT", prefix "QBJ" suffix, RS_FIELD(descEdit.member.qbj)));                     \
    t.push_back(key(G::DescEdit, "DESCEDIT", prefix "KG" suffix, RS_FIELD(descEdit.member.kg)));                       \
    t.push_back(key(G::DescEdit, "DESCEDIT", prefix "HH" suffix, RS_FIELD(descEdit.member.hh)))
    RS_KEYWORD_OPTIONS("QSTZ", "", qstz);
    RS_KEYWORD_OPTIONS("JSTZ", "", jstz);
    RS_KEYWORD_OPTIONS("Del", "1", del1);
    RS_KEYWORD_OPTIONS("Del", "2", del2);
#undef RS_KEYWORD_OPTIONS
    // SaleOption
    t.push_back(key(G::SaleOption, "SaleOption", "SaleImageMode", RS_FIELD(saleOption.saleImageMode)));
    t.push_back(key(G::SaleOption, "SaleOption", "SaleOuterID", RS_FIELD(saleOption.saleOuterId)));
    // DescOption
    t.push_back(key(G::DescOption, "DescOption", "DeleteImageLink", RS_FIELD(descOption.deleteImageLink)));
    t.push_back(key(G::DescOption, "DescOption", "DeleteFlashLink", RS_FIELD(descOption.deleteFlashLink)));
    t.push_back(key(G::DescOption, "DescOption", "DeleteWangLink", RS_FIELD(descOption.deleteWangLink)));
    t.push_back(key(G::DescOption, "DescOption", "DescDefineModule", RS_FIELD(descOption.descDefineModule)));
    // OtherINFO; the whole file also reads and writes CLOSEINFO/MinWhenClose with it
    t.push_back(key(G::OtherInfo, "OtherINFO", "TBVersion", RS_FIELD(otherInfo.tbVersion)));
    t.push_back(key(G::OtherInfo, "OtherINFO", "SoftUpdate", RS_FIELD(otherInfo.softUpdate)));
    // Binds the same field as the CLOSEINFO row at the top, so closeInfo.minWhenClose is reachable
    // from both CloseInfo and OtherInfo. WholeOnly marks this second binding.
    t.push_back(key(G::OtherInfo, "CLOSEINFO", "MinWhenClose", RS_FIELD(closeInfo.minWhenClose), WholeOnly));
    // RENAMEIMAGE
    t.push_back(key(G::RenameImage, "RENAMEIMAGE", "ImageNominate", RS_FIELD(renameImage.imageNominate)));
    t.push_back(key(G::RenameImage, "RENAMEIMAGE", "ImageCharReplace", RS_FIELD(renameImage.imageCharReplace)));
    // RENAMETBI, first and second naming
    t.push_back(key(G::RenameTbi1, "RENAMETBI", "TbiNominate1", RS_FIELD(renameTbi.tbiNominate1)));
    t.push_back(key(G::RenameTbi1, "RENAMETBI", "TbiCharReplace1", RS_FIELD(renameTbi.tbiCharReplace1)));
    t.push_back(key(G::RenameTbi2, "RENAMETBI", "TbiNominate2", RS_FIELD(renameTbi.tbiNominate2)));
    t.push_back(key(G::RenameTbi2, "RENAMETBI", "TbiCharReplace2", RS_FIELD(renameTbi.tbiCharReplace2)));
    // DESCIMAGEFAIL
    t.push_back(key(G::DescImageFail, "DESCIMAGEFAIL", "FailDownLoad", RS_FIELD(descImageFail.failDownLoad)));
    t.push_back(key(G::DescImageFail, "DESCIMAGEFAIL", "RepeatTimes", RS_FIELD(descImageFail.repeatTimes)));
    t.push_back(key(G::DescImageFail, "DESCIMAGEFAIL", "DeleteHtml", RS_FIELD(descImageFail.deleteHtml)));
    t.push_back(key(G::DescImageFail, "DESCIMAGEFAIL", "TryRepeatTimes", RS_FIELD(descImageFail.tryRepeatTimes)));
    t.push_back(key(G::DescImageFail, "DESCIMAGEFAIL", "TryDeleteHtml", RS_FIELD(descImageFail.tryDeleteHtml)));
    // LOGOIMAGEFAI, SALEIMAGEFAI
#define RS_IMAGE_FAIL(group, section, prefix, member)                                                                  \
    t.push_back(key(group, section, prefix "1Sel", RS_FIELD(member.sel[0])));                                          \
    t.push_back(key(group, section, prefix "2Sel", RS_FIELD(member.sel[1])));                                          \
    t.push_back(key(group, section, prefix "3Sel", RS_FIELD(member.sel[2])));                                          \
    t.push_back(key(group, section, prefix "4Sel", RS_FIELD(member.sel[3])));                                          \
    t.push_back(key(group, section, prefix "5Sel", RS_FIELD(member.sel[4])));                                          \
    t.push_back(key(group, section, prefix "6Sel", RS_FIELD(member.sel[5])));                                          \
    t.push_back(key(group, section, prefix "1RT", RS_FIELD(member.retries[0])));                                       \
    t.push_back(key(group, section, prefix "2RT", RS_FIELD(member.retries[1])));                                       \
    t.push_back(key(group, section, prefix "3RT", RS_FIELD(member.retries[2])));                                       \
    t.push_back(key(group, section, prefix "4RT", RS_FIELD(member.retries[3])));                                       \
    t.push_back(key(group, section, prefix "5RT", RS_FIELD(member.retries[4])));                                       \
    t.push_back(key(group, section, prefix "6RT", RS_FIELD(member.retries[5])));                                       \
    t.push_back(key(group, section, prefix "FailSel", RS_FIELD(member.failSel)))
    RS_IMAGE_FAIL(G::LogoImageFail, "LOGOIMAGEFAI", "LImage", logoImageFail);
    RS_IMAGE_FAIL(G::SaleImageFail, "SALEIMAGEFAI", "SImage", saleImageFail);
#undef RS_IMAGE_FAIL
    // DESCIMAGEOPTION
    t.push_back(key(G::DescImageOption, "DESCIMAGEOPTION", "NoRepeatImage", RS_FIELD(descImageOption.noRepeatImage)));
    t.push_back(key(G::DescImageOption, "DESCIMAGEOPTION", "CopyTitleImage", RS_FIELD(descImageOption.copyTitleImage)));
    t.push_back(key(G::DescImageOption, "DESCIMAGEOPTION", "CopySaleImage", RS_FIELD(descImageOption.copySaleImage)));
    t.push_back(key(G::DescImageOption, "DESCIMAGEOPTION", "CopyTitleImageRange",
                    RS_FIELD(descImageOption.copyTitleImageRange)));
    t.push_back(
        key(G::DescImageOption, "DESCIMAGEOPTION", "CopySaleImageRange", RS_FIELD(descImageOption.copySaleImageRange)));
    // CATUPDATEALI with the member account, CATUPDATETB
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "CatThreadNumAli", RS_FIELD(catUpdateAli.threadNum)));
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "CatErrorCountAli", RS_FIELD(catUpdateAli.errorCount)));
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "CatTimeoutAli", RS_FIELD(catUpdateAli.timeout)));
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "DisplayThreadAli", RS_FIELD(catUpdateAli.displayThread)));
    // The member account is filed under the CATUPDATEALI section and group, although its fields
    // live in member rather than catUpdateAli.
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "MemberLoginId", RS_FIELD(member.loginId)));
    t.push_back(key(G::CatUpdateAli, "CATUPDATEALI", "MemberPassword", RS_FIELD(member.password), Secret));
    // CATUPDATETB repeats the four CATUPDATEALI settings with a Tb suffix but has no account rows.
    t.push_back(key(G::CatUpdateTb, "CATUPDATETB", "CatThreadNumTb", RS_FIELD(catUpdateTb.threadNum)));
    t.push_back(key(G::CatUpdateTb, "CATUPDATETB", "CatErrorCountTb", RS_FIELD(catUpdateTb.errorCount)));
    t.push_back(key(G::CatUpdateTb, "CATUPDATETB", "CatTimeoutTb", RS_FIELD(catUpdateTb.timeout)));
    t.push_back(key(G::CatUpdateTb, "CATUPDATETB", "DisplayThreadTb", RS_FIELD(catUpdateTb.displayThread)));
    // PROUPDATEALI, PROUPDATETB
    t.push_back(key(G::ProUpdateAli, "PROUPDATEALI", "ProErrorCountAli", RS_FIELD(proUpdateAli.errorCount)));
    t.push_back(key(G::ProUpdateAli, "PROUPDATEALI", "ProTimeoutAli", RS_FIELD(proUpdateAli.timeout)));
    t.push_back(key(G::ProUpdateTb, "PROUPDATETB", "ProErrorCountTb", RS_FIELD(proUpdateTb.errorCount)));
    t.push_back(key(G::ProUpdateTb, "PROUPDATETB", "ProTimeoutTb", RS_FIELD(proUpdateTb.timeout)));
    // RENAMETITLE, RENAMEBABYTITLE
    t.push_back(key(G::RenameTitle, "RENAMETITLE", "TitleCharReplace", RS_FIELD(renameTitle.charReplace)));
    t.push_back(
        key(G::RenameBabyTitle, "RENAMEBABYTITLE", "BabyTITLECharReplace", RS_FIELD(renameBabyTitle.charReplace)));
    // UPDATEINFO
    constexpr G U = G::UpdateInfo;
    t.push_back(key(U, "UPDATEINFO", "FinishTask", RS_FIELD(updateInfo.finishTask)));
    t.push_back(key(U, "UPDATEINFO", "LapseTips", RS_FIELD(updateInfo.lapseTips)));
    t.push_back(key(U, "UPDATEINFO", "LapseTime", RS_FIELD(updateInfo.lapseTime)));
    t.push_back(key(U, "UPDATEINFO", "StartPage", RS_FIELD(updateInfo.startPage)));
    t.push_back(key(U, "UPDATEINFO", "EndPage", RS_FIELD(updateInfo.endPage)));
    t.push_back(key(U, "UPDATEINFO", "PageNum", RS_FIELD(updateInfo.pageNum)));
    t.push_back(key(U, "UPDATEINFO", "DBListThreadNum", RS_FIELD(updateInfo.dbListThreadNum)));
    t.push_back(key(U, "UPDATEINFO", "DBThreadNum", RS_FIELD(updateInfo.dbThreadNum)));
    t.push_back(key(U, "UPDATEINFO", "ListError", RS_FIELD(updateInfo.listError)));
    t.push_back(key(U, "UPDATEINFO", "BabyError", RS_FIELD(updateInfo.babyError)));
    t.push_back(key(U, "UPDATEINFO", "PageTimeout", RS_FIELD(updateInfo.pageTimeout)));
    t.push_back(key(U, "UPDATEINFO", "ImageTimeout", RS_FIELD(updateInfo.imageTimeout)));
    t.push_back(key(U, "UPDATEINFO", "ClearMessForNum", RS_FIELD(updateInfo.clearMessForNum)));
    // DownMessage and MessAll are flagged NoWrite, as is every SITES row; the rest of UPDATEINFO
    // carries no flag.
    t.push_back(key(U, "UPDATEINFO", "DownMessage", RS_FIELD(updateInfo.downMessage), NoWrite));
    t.push_back(key(U, "UPDATEINFO", "MessAll", RS_FIELD(updateInfo.messAll), NoWrite));
    t.push_back(key(U, "UPDATEINFO", "IsSalePros", RS_FIELD(updateInfo.isSalePros)));
    t.push_back(key(U, "UPDATEINFO", "Isproperty", RS_FIELD(updateInfo.isProperty)));
    t.push_back(key(U, "UPDATEINFO", "AutoKeyPro", RS_FIELD(updateInfo.autoKeyPro)));
    t.push_back(key(U, "UPDATEINFO", "BasePrice", RS_FIELD(updateInfo.basePrice)));
    t.push_back(key(U, "UPDATEINFO", "BaseNumber", RS_FIELD(updateInfo.baseNumber)));
    t.push_back(key(U, "UPDATEINFO", "IsPropsFile", RS_FIELD(updateInfo.isPropsFile)));
    t.push_back(key(U, "UPDATEINFO", "ForceIndex", RS_FIELD(updateInfo.forceIndex)));
    // Any stored mode other than 0 or 1 is turned into 2 by imageModeOrNone.
    t.push_back(
        key(U, "UPDATEINFO", "DownLoadImageMode", RS_FIELD(updateInfo.downLoadImageMode), NoFlags, imageModeOrNone));
    t.push_back(key(U, "UPDATEINFO", "RealTimeDisplay", RS_FIELD(updateInfo.realTimeDisplay)));
    t.push_back(key(U, "UPDATEINFO", "AutoDetectMul", RS_FIELD(updateInfo.autoDetectMul)));
    t.push_back(key(U, "UPDATEINFO", "OnlyNewProducts", RS_FIELD(updateInfo.onlyNewProducts)));
    t.push_back(key(U, "UPDATEINFO", "ImageDirName", RS_FIELD(updateInfo.imageDirName)));
    t.push_back(key(U, "UPDATEINFO", "DownLoadImage", RS_FIELD(updateInfo.downLoadImage)));
    t.push_back(key(U, "UPDATEINFO", "ReplaceImage", RS_FIELD(updateInfo.replaceImage)));
    // The template argument is UpdateInfo's default member initializer, evaluated at compile time,
    // so the fallback always equals what a fresh UpdateInfo holds.
    t.push_back(key(U, "UPDATEINFO", "PageMaxMB", RS_FIELD(updateInfo.pageMaxMb), NoFlags,
                    positiveOrDefault<UpdateInfo{}.pageMaxMb>));
    t.push_back(key(U, "UPDATEINFO", "ImageMaxMB", RS_FIELD(updateInfo.imageMaxMb), NoFlags,
                    positiveOrDefault<UpdateInfo{}.imageMaxMb>));
    t.push_back(key(U, "UPDATEINFO", "ImagePrivateHosts", RS_FIELD(updateInfo.imagePrivateHosts)));
    t.push_back(key(U, "UPDATEINFO", "DescImageMax", RS_FIELD(updateInfo.descImageMax), NoFlags,
                    positiveOrDefault<UpdateInfo{}.descImageMax>));
    // SITES: set by hand (or by tests); the program only reads it
    constexpr G S = G::Sites;
    t.push_back(key(S, "SITES", "AliMainHost", RS_FIELD(sites.aliMainHost), NoWrite));
    t.push_back(key(S, "SITES", "AliDetailHost", RS_FIELD(sites.aliDetailHost), NoWrite));
    t.push_back(key(S, "SITES", "AliSearchHost", RS_FIELD(sites.aliSearchHost), NoWrite));
    t.push_back(key(S, "SITES", "AliSigninUrl", RS_FIELD(sites.aliSigninUrl), NoWrite));
    t.push_back(key(S, "SITES", "AliOfferPostHost", RS_FIELD(sites.aliOfferPostHost), NoWrite));
    t.push_back(key(S, "SITES", "AliProductInfoHost", RS_FIELD(sites.aliProductInfoHost), NoWrite));
    t.push_back(key(S, "SITES", "TbOpenHost", RS_FIELD(sites.tbOpenHost), NoWrite));
    t.push_back(key(S, "SITES", "AliImageMarker", RS_FIELD(sites.aliImageMarker), NoWrite));
    t.push_back(key(S, "SITES", "TbImageMarker", RS_FIELD(sites.tbImageMarker), NoWrite));
    t.push_back(key(S, "SITES", "AliChatPrefix", RS_FIELD(sites.aliChatPrefix), NoWrite));
    t.push_back(key(S, "SITES", "TbChatPrefix", RS_FIELD(sites.tbChatPrefix), NoWrite));
    t.push_back(key(S, "SITES", "TestPage", RS_FIELD(sites.testPage), NoWrite));
    // LASTCATALI
    constexpr G L = G::LastCat;
    // LastCat is not in wholeFileOrder, so a pass over that list does not visit these four rows.
    t.push_back(key(L, "LASTCATALI", "LastCat_Ali", RS_FIELD(lastCatAli.lastCat)));
    t.push_back(key(L, "LASTCATALI", "LastCatID_Ali", RS_FIELD(lastCatAli.lastCatId)));
    t.push_back(key(L, "LASTCATALI", "LastCatTotle_Ali", RS_FIELD(lastCatAli.lastCatTotal)));
    t.push_back(key(L, "LASTCATALI", "LastCatCurr_Ali", RS_FIELD(lastCatAli.lastCatCurr)));
    return t;
}

#undef RS_FIELD

} // namespace

// Built once, on the first call; C++ runs a function-local static's initialization only once even
// with concurrent callers, and the returned reference stays valid for the program's life.
const std::vector<KeyDefinition> &keyTable()
{
    static const std::vector<KeyDefinition> table = buildTable();
    return table;
}

// Scans the whole table in order. The pointers refer into the static table and stay valid for the
// program's life. A group without rows, such as AddressList or WholeFile, gives an empty vector.
std::vector<const KeyDefinition *> groupKeys(SettingsGroup group)
{
    std::vector<const KeyDefinition *> keys;
    for (const KeyDefinition &definition : keyTable()) {
        if (definition.group == group)
            keys.push_back(&definition);
    }
    return keys;
}

// Names the list files loaded and saved with a group. DescEdit owns twelve, each rename group owns
// two, and the image, price and number groups and AddressList own one each. Every other group,
// WholeFile included, gets none.
std::vector<SettingsList> groupLists(SettingsGroup group)
{
    using G = SettingsGroup;
    using L = SettingsList;
    switch (group) {
    case G::DownLoadImage:
        return {L::ImageFilterList};
    case G::DeleteImage:
        return {L::ImageDeleteList};
    case G::Price:
        return {L::PriceFilterList};
    case G::SalePrice:
        return {L::SalePriceFilterList};
    case G::Number:
        return {L::NumberFilterList};
    case G::SaleNumber:
        return {L::SaleNumberFilterList};
    case G::AddressList:
        return {L::AddressList};
    case G::DescEdit:
        return {L::PT1ReplaceList,  L::PT2ReplaceList,  L::TZ1ReplaceList,  L::TZ2ReplaceList,
                L::TZ3ReplaceList,  L::DelContent1List, L::DelContent2List, L::AddContent1List,
                L::AddContent2List, L::NewContentList,  L::ZZ1ReplaceList,  L::ZZ2ReplaceList};
    case G::RenameImage:
        return {L::ImageChar1List, L::ImageChar2List};
    case G::RenameTbi1:
        return {L::TbiChar1List, L::TbiChar2List};
    case G::RenameTbi2:
        return {L::TbiChar3List, L::TbiChar4List};
    case G::RenameTitle:
        return {L::TitleChar1List, L::TitleChar2List};
    case G::RenameBabyTitle:
        return {L::BabyTitleChar1List, L::BabyTitleChar2List};
    default:
        return {};
    }
}

// Holds every numbered group except WholeFile, in ascending number. UpdateInfo, Sites and LastCat
// are absent and have to be handled apart from this list.
const QList<SettingsGroup> &wholeFileOrder()
{
    using G = SettingsGroup;
    static const QList<SettingsGroup> order{
        G::CloseInfo,     G::SaveFile,      G::BeforeInfo,      G::UserDefine,   G::SaveImage,   G::DownLoadImage,
        G::DeleteImage,   G::Price,         G::SalePrice,       G::Number,       G::SaleNumber,  G::AddressList,
        G::Welcome,       G::TopApp,        G::ReplaceOption,   G::Proxy,        G::DescEdit,    G::SaleOption,
        G::DescOption,    G::OtherInfo,     G::RenameImage,     G::RenameTbi1,   G::RenameTbi2,  G::DescImageFail,
        G::LogoImageFail, G::SaleImageFail, G::DescImageOption, G::CatUpdateAli, G::CatUpdateTb, G::ProUpdateAli,
        G::ProUpdateTb,   G::RenameTitle,   G::RenameBabyTitle};
    return order;
}

// True for the 33 groups of wholeFileOrder. False for WholeFile, UpdateInfo, Sites and LastCat,
// and for any other value cast to SettingsGroup.
bool isGroup(SettingsGroup group)
{
    return wholeFileOrder().contains(group);
}

} // namespace settingskeys
} // namespace rs
