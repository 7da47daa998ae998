#pragma once

#include "foundation/settings/sitehosts.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>

namespace rs {

// Every option of settings.ini, one struct per section, one member per key. The member initialisers are the
// defaults; the three defaults that depend on the moment of reading (SaveFilePath, DescImagePath and the time
// filters' bounds) are filled by SettingsValues::defaults().
//
// Currency values (prices and costs) are fixed point: a count of ten-thousandths of a yuan.

// CLOSEINFO, group 0.
struct CloseInfo
{
    bool minWhenClose = false;
    bool noticeAgain = true;
};

// SAVEFILE, group 1.
struct SaveFileInfo
{
    QString saveFilePath; // default: firstSaveFolder(); the close keeps the folder of the save file used last
    QString udKeyWord;
};

// BEFOREINFO, group 3.
struct BeforeInfo
{
    bool downLoadMode = false; // single-page mode
};

// One of the four time filters of USERDEFINE (Createtime, listtime, modified, Delisttime).
struct TimeFilter
{
    int op1 = 0;
    QDate date1; // default: the date and time at which the group is read
    QTime time1;
    int join = 0;
    int op2 = 0;
    QDate date2;
    QTime time2;
};

// USERDEFINE, group 4.
struct UserDefine
{
    int userDetail = 0;
    int udValiDate = 0;
    int shipCost = 0;
    qint64 postalCost = 10 * 10000; // currency
    qint64 expressCost = 10 * 10000;
    qint64 emsCost = 20 * 10000;
    QString udProvince;
    QString udCity;
    int udDiscount = 0;
    int udGuarantee = 0;
    int udInvoice = 0;
    int udShopWindow = 0;
    int udApproveStatus = 0;
    int udOuterId = 0;
    TimeFilter createTime;
    TimeFilter listTime;
    TimeFilter modified;
    TimeFilter delistTime;
};

// SAVEIMAGE, group 5.
struct SaveImage
{
    bool descImagePathAsCsv = true;
    QString descImagePath; // default: the data folder (the program's folder)
    int descImageFolderSelect = 2;
    QString descImageFolder;
    int imageSubfolder = 0;
};

// DownLoadImageRange (group 6) and DeleteImageRange (group 7) share their shape apart from the switch.
struct ImageRange
{
    bool open = false; // DeleteImageOpen; the download range has no switch
    int keyWord = 0;
    int ali = 0;
    int link = 0;
    int bNum = 0;
    int eNum = 0;
};

// DownLoadImageType / DeleteImageType.
struct ImageTypes
{
    bool jpg = true;
    bool jpeg = true;
    bool gif = true;
    bool bmp = true;
    bool png = true;
    bool none = true;
};

// DownLoadImageProperty / DeleteImageProperty.
struct ImageProperties
{
    bool src = true;
    bool background = true;
};

// PRICE (group 8) and SALEPRICE (group 9).
struct PriceSettings
{
    int operate = 0;  // 0..5, other stored values read as 0
    int operate1 = 0; // rounding 0..3, other stored values read as 0
    qint64 value = 0; // currency
    int range = 0;
};

// NUMBER (group 10) and SALENUMBER (group 11).
struct QuantitySettings
{
    int operate = 0; // 0..5, other stored values read as 0
    int value = 0;
    int range = 0;
};

// WELCOME, group 13.
struct WelcomeInfo
{
    bool welcomeNotice = true;
};

// TOPAPP, group 14. App_Secret lives in the secret store, never in settings.ini.
struct TopApp
{
    QString appKey;
    QString appSecret;
};

// ReplaceOption, group 15.
struct ReplaceOption
{
    int replaceType = 0;
    QString replaceAddr = QStringLiteral("http://www.example.com/images/");
};

// ProxyOption, group 16. PPassW lives in the secret store, never in settings.ini.
struct ProxyOption
{
    int useProxy = 0;
    QString pServer;
    QString pPort;
    QString pUser;
    QString pPassW;
};

// Keyword options of the description batch edit: YM, DXX, QBJ, KG, HH.
struct KeywordOptions
{
    bool ym = false;
    bool dxx = false;
    bool qbj = false;
    bool kg = false;
    bool hh = false;
};

// DESCEDIT, group 17.
struct DescEdit
{
    int descEditMode = 0;
    KeywordOptions pt;   // PTDXX, PTQBJ, PTKG, PTHH (no YM)
    KeywordOptions qstz; // start feature
    KeywordOptions jstz; // end feature
    KeywordOptions del1; // head cut: DelYM1 ...
    KeywordOptions del2; // tail cut: DelYM2 ...
};

// SaleOption, group 18.
struct SaleOption
{
    int saleImageMode = 0;
    int saleOuterId = 0;
};

// DescOption, group 19.
struct DescOption
{
    bool deleteImageLink = false;
    bool deleteFlashLink = false;
    bool deleteWangLink = false;
    bool descDefineModule = true;
};

// OtherINFO, group 20.
struct OtherInfo
{
    int tbVersion = 1;
    int softUpdate = 0;
};

// RENAMEIMAGE, group 21.
struct RenameImage
{
    int imageNominate = 0;
    bool imageCharReplace = false;
};

// RENAMETBI: the first naming (group 22) is for main pictures, the second (group 23) for sale pictures.
struct RenameTbi
{
    int tbiNominate1 = 3;
    bool tbiCharReplace1 = false;
    int tbiNominate2 = 3;
    bool tbiCharReplace2 = false;
};

// DESCIMAGEFAIL, group 24.
struct DescImageFail
{
    int failDownLoad = 3;
    int repeatTimes = 1;
    bool deleteHtml = true;
    int tryRepeatTimes = 1;
    bool tryDeleteHtml = true;
};

// LOGOIMAGEFAI (group 25) and SALEIMAGEFAI (group 26): six size alternatives with switch and retries.
struct ImageFail
{
    std::array<bool, 6> sel{true, true, false, false, false, false};
    std::array<int, 6> retries{1, 1, 1, 1, 1, 1};
    int failSel = 1;
};

// DESCIMAGEOPTION, group 27.
struct DescImageOption
{
    bool noRepeatImage = true;
    bool copyTitleImage = false;
    bool copySaleImage = false;
    int copyTitleImageRange = 0;
    int copySaleImageRange = 0;
};

// CATUPDATEALI (group 28) and CATUPDATETB (group 29). The member account used by the Alibaba category download
// is kept with the Alibaba section; its password lives in the secret store, never in settings.ini.
struct CatUpdate
{
    int threadNum = 5;
    int errorCount = 3;
    int timeout = 60;
    bool displayThread = false;
};

struct MemberAccount
{
    QString loginId;
    QString password;
};

// PROUPDATEALI (group 30) and PROUPDATETB (group 31).
struct ProUpdate
{
    int errorCount = 3;
    int timeout = 60;
};

// RENAMETITLE (group 32) and RENAMEBABYTITLE (group 33).
struct RenameTitle
{
    bool charReplace = false;
};

// UPDATEINFO, read and written only with the whole file.
struct UpdateInfo
{
    int finishTask = 0;
    bool lapseTips = true;
    int lapseTime = 10;
    int startPage = 1;
    int endPage = 100000;
    int pageNum = 40;
    int dbListThreadNum = 5;
    int dbThreadNum = 5;
    int listError = 5;
    int babyError = 5;
    int pageTimeout = 60;
    int imageTimeout = 120;
    int clearMessForNum = 40;
    int downMessage = 0; // read with the whole file, never written
    bool messAll = true; // read with the whole file, never written
    bool isSalePros = false;
    bool isProperty = false;
    bool autoKeyPro = false;
    bool basePrice = true;
    int baseNumber = 999;
    bool isPropsFile = true;
    int forceIndex = 1;
    int downLoadImageMode = 0; // 0, 1 or 2; any other stored value reads as 2
    bool realTimeDisplay = true;
    bool autoDetectMul = true;
    bool onlyNewProducts = false; // a list run skips the products exported before
    int imageDirName = 0;
    bool downLoadImage = true;
    bool replaceImage = true;
    // Bounds against hostile pages, set in settings.ini only: the largest page and the largest picture kept (MB,
    // counted after decoding), whether pictures may come from this machine or the local network (loopback,
    // link-local and private addresses), and the most pictures taken from one description.
    int pageMaxMb = 16;
    int imageMaxMb = 32;
    bool imagePrivateHosts = false;
    int descImageMax = 100;
};

// LASTCATALI, read and written only through SettingsStore::ReadLastCatAli / WriteLastCatAli.
struct LastCatAli
{
    bool lastCat = false;
    QString lastCatId = QStringLiteral("|");
    int lastCatTotal = 0;
    int lastCatCurr = 0;
};

struct SettingsValues
{
    CloseInfo closeInfo;
    SaveFileInfo saveFile;
    BeforeInfo beforeInfo;
    UserDefine userDefine;
    SaveImage saveImage;
    ImageRange downLoadImageRange{false, 0, 3, 0, 0, 0};
    ImageTypes downLoadImageType;
    ImageProperties downLoadImageProperty;
    ImageRange deleteImageRange;
    ImageTypes deleteImageType;
    ImageProperties deleteImageProperty;
    PriceSettings price;
    PriceSettings salePrice;
    QuantitySettings number;
    QuantitySettings saleNumber;
    WelcomeInfo welcome;
    TopApp topApp;
    ReplaceOption replaceOption;
    ProxyOption proxy;
    DescEdit descEdit;
    SaleOption saleOption;
    DescOption descOption;
    OtherInfo otherInfo;
    RenameImage renameImage;
    RenameTbi renameTbi;
    DescImageFail descImageFail;
    ImageFail logoImageFail;
    ImageFail saleImageFail;
    DescImageOption descImageOption;
    CatUpdate catUpdateAli;
    MemberAccount member;
    CatUpdate catUpdateTb;
    ProUpdate proUpdateAli;
    ProUpdate proUpdateTb;
    RenameTitle renameTitle;
    RenameTitle renameBabyTitle;
    UpdateInfo updateInfo;
    LastCatAli lastCatAli;
    SiteHosts sites;

    // The defaults as they are at the moment `now`, for a program whose data folder is `dataDir`.
    static SettingsValues defaults(const QString &dataDir, const QDateTime &now);
    // Where the first save file goes: the user's documents folder (the home folder when there is none).
    static QString firstSaveFolder();
};

// The fixed, locale-independent forms of dates and times in settings.ini.
inline constexpr QStringView DateFormat = u"yyyy-MM-dd";
inline constexpr QStringView TimeFormat = u"HH:mm:ss";

} // namespace rs
