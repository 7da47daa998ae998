/*
 * Drives SettingsStore against files in a temporary folder. ReadSettings and WriteSettings take a
 * group and touch only that group's section of settings.ini and its list files, values() hands out
 * a shared snapshot that update and setValues replace, and lists and run lists are kept beside the
 * values. Secrets go to one SessionSecretStore shared by every store a test builds, keyed by the
 * file path and the key, so a fresh store on the same folder finds them and a store on another
 * folder does not. The tests pin defaults, parsing of odd and broken input, byte-exact writes with
 * CR LF line ends, backup and reset, the changed signal, and that readers on another thread never
 * see a half-replaced snapshot.
 */
#include "foundation/settings/settingsstore.h"

#include "foundation/settings/listfile.h"
#include "foundation/settings/settingskeys.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// An unopenable file gives an empty array, so a missing file reads as empty here.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public testing::Test
{
protected:
    // Goes through writeFile, so the settings folder exists before the file is written; the store
    // itself creates nothing until it writes.
    void writeIni(const QByteArray &bytes) { writeFile(m_store.iniPath(), bytes); }
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        // mkpath also makes any missing parents; a failed ASSERT returns only from this helper.
        ASSERT_TRUE(QDir().mkpath(m_store.settingsDir()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ini() const { return readBytes(m_store.iniPath()); }
    // Keeping the snapshot in m_snapshot keeps the returned reference valid after later updates
    // replace the store's own copy; each call takes a new snapshot, so v() after a read reflects
    // that read.
    const SettingsValues &v() { return *(m_snapshot = m_store.values()); }

    test::TempDir m_dir;
    // Shared with every fresh store a test builds on the same folder, so secrets written through
    // one store are read back through another.
    std::shared_ptr<SessionSecretStore> m_secrets = std::make_shared<SessionSecretStore>();
    // Declared after m_dir and m_secrets, so both already exist when the store is built from them.
    SettingsStore m_store{m_dir.path(), m_secrets};
    std::shared_ptr<const SettingsValues> m_snapshot;
};

TEST_F(SettingsStoreTest, MissingFilesGiveDefaultsAndCreateNothing)
{
    // A list set before the read goes back to empty when the whole-file read finds no list file.
    m_store.setList(SettingsList::ImageFilterList, {u"stale"_s});
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    // Reading alone never creates the settings folder.
    EXPECT_FALSE(QDir(m_store.settingsDir()).exists());
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);
    EXPECT_EQ(v().updateInfo.endPage, 100000);
    EXPECT_EQ(v().downLoadImageRange.ali, 3);
    // Currency fields are held as integers in ten-thousandths of a unit, so a default of 20 reads
    // as 200000.
    EXPECT_EQ(v().userDefine.emsCost, 20 * 10000);
    EXPECT_EQ(v().otherInfo.tbVersion, 1);
    EXPECT_EQ(v().lastCatAli.lastCatId, u"|"_s);
    EXPECT_EQ(v().sites.aliMainHost, u"www.1688.com"_s);
    // Both this default and date1 below depend on the machine and the day the test runs on, so
    // they are computed rather than fixed.
    EXPECT_EQ(v().saveFile.saveFilePath,
              QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    EXPECT_EQ(v().userDefine.listTime.date1, QDate::currentDate());
    EXPECT_TRUE(m_store.list(SettingsList::ImageFilterList).isEmpty());
}

TEST_F(SettingsStoreTest, OddlySpelledNamesReachTheirFields)
{
    // Section and key names match regardless of case, with spaces around names and values trimmed;
    // Simage1Sel and simage3sel land in sel[0] and sel[2], so the numbers in the file count from
    // one.
    writeIni("[updateinfo]\r\n  DBListThreadNum = 9 \r\n"
             "[welcome]\r\nWelcomeNotice =0\r\n"
             "[RENAMEBABYTITLE]\r\n BabyTitleCharReplace=1\r\n"
             "[SaleImageFai]\r\nSimage1Sel=0\r\nsimage3sel=1\r\n"
             "[SALENUMBER]\r\nSaleNumber = 12\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(v().updateInfo.dbListThreadNum, 9);
    EXPECT_FALSE(v().welcome.welcomeNotice);
    EXPECT_TRUE(v().renameBabyTitle.charReplace);
    EXPECT_FALSE(v().saleImageFail.sel[0]);
    EXPECT_TRUE(v().saleImageFail.sel[2]);
    EXPECT_EQ(v().saleNumber.value, 12);

    // Written back with the program's spelling, over the same lines.
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::RenameBabyTitle));
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::SaleImageFail));
    const QByteArray bytes = ini();
    // Writing replaces the matched line with the key spelled as the program writes it, and leaves
    // no line with the file's old spelling.
    EXPECT_TRUE(bytes.contains("[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=1\r\n"));
    EXPECT_FALSE(bytes.contains("BabyTitleCharReplace"));
    // A single "1Sel=" shows the Simage1Sel line was rewritten in place rather than joined by a
    // second one.
    EXPECT_EQ(bytes.count("1Sel="), 1);
}

// Unparsable values take the default; stored values outside a choice read as the program's fallback.
struct ValueCase
{
    // The same line is put into three sections, so a key is tried wherever it belongs; check
    // inspects the whole result.
    const char *line;
    std::function<bool(const SettingsValues &)> check;
};

class UnparsableValues : public SettingsStoreTest, public testing::WithParamInterface<ValueCase>
{
};

TEST_P(UnparsableValues, ReadAsDefaults)
{
    // Only the section that owns the key takes the line; the copies under the other two sections
    // are unknown keys there.
    writeIni("[UPDATEINFO]\r\n"_ba + GetParam().line + "\r\n[PRICE]\r\n"_ba + GetParam().line +
             "\r\n[USERDEFINE]\r\n"_ba + GetParam().line + "\r\n"_ba);
    // Values that differ from the defaults are set first, so a check for the default proves the
    // read reset the field rather than leaving the earlier value.
    m_store.update([](SettingsValues &values) {
        values.updateInfo.dbThreadNum = 17;
        values.updateInfo.lapseTips = false;
        values.price.value = 1;
    });
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_TRUE(GetParam().check(v())) << GetParam().line;
}

// 99999999999 overflows an int and 3.5 is no integer, so both give 5, while -3 is kept; LapseTips
// stays true for yes and 2 and is false for 0; DownLoadImageMode 7 lies outside its choice and
// reads 2, while x is unparsable and reads 0; PriceOperate 9 reads 0; NormalPrice 12.34567 rounds
// to 123457 ten-thousandths, while a comma, nan or 1e300 gives 0; dates must be yyyy-MM-dd and
// real, so 2020-02-29 is kept and 2020-02-30 gives today; 25:00:00 still leaves a valid time.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnparsableValues,
    testing::Values(
        ValueCase{"DBThreadNum=abc", [](const SettingsValues &s) { return s.updateInfo.dbThreadNum == 5; }},
        ValueCase{"DBThreadNum=", [](const SettingsValues &s) { return s.updateInfo.dbThreadNum == 5; }},
        ValueCase{"DBThreadNum=99999999999", [](const SettingsValues &s) { return s.updateInfo.dbThreadNum == 5; }},
        ValueCase{"DBThreadNum=3.5", [](const SettingsValues &s) { return s.updateInfo.dbThreadNum == 5; }},
        ValueCase{"DBThreadNum=-3", [](const SettingsValues &s) { return s.updateInfo.dbThreadNum == -3; }},
        ValueCase{"LapseTips=yes", [](const SettingsValues &s) { return s.updateInfo.lapseTips; }},
        ValueCase{"LapseTips=2", [](const SettingsValues &s) { return s.updateInfo.lapseTips; }},
        ValueCase{"LapseTips=0", [](const SettingsValues &s) { return !s.updateInfo.lapseTips; }},
        ValueCase{"DownLoadImageMode=7", [](const SettingsValues &s) { return s.updateInfo.downLoadImageMode == 2; }},
        ValueCase{"DownLoadImageMode=1", [](const SettingsValues &s) { return s.updateInfo.downLoadImageMode == 1; }},
        ValueCase{"DownLoadImageMode=x", [](const SettingsValues &s) { return s.updateInfo.downLoadImageMode == 0; }},
        ValueCase{"PriceOperate=9", [](const SettingsValues &s) { return s.price.operate == 0; }},
        ValueCase{"NormalPrice=nan", [](const SettingsValues &s) { return s.price.value == 0; }},
        ValueCase{"NormalPrice=1e300", [](const SettingsValues &s) { return s.price.value == 0; }},
        ValueCase{"NormalPrice=12.34567", [](const SettingsValues &s) { return s.price.value == 123457; }},
        ValueCase{"NormalPrice=12,5", [](const SettingsValues &s) { return s.price.value == 0; }},
        ValueCase{"listtime_Date1=31/12/2020",
                  [](const SettingsValues &s) { return s.userDefine.listTime.date1 == QDate::currentDate(); }},
        ValueCase{"listtime_Date1=2020-02-30",
                  [](const SettingsValues &s) { return s.userDefine.listTime.date1 == QDate::currentDate(); }},
        ValueCase{"listtime_Date1=2020-02-29",
                  [](const SettingsValues &s) { return s.userDefine.listTime.date1 == QDate(2020, 2, 29); }},
        ValueCase{"listtime_Time2=25:00:00",
                  [](const SettingsValues &s) { return s.userDefine.listTime.time2.isValid(); }},
        ValueCase{"listtime_Time2=08:09:10",
                  [](const SettingsValues &s) { return s.userDefine.listTime.time2 == QTime(8, 9, 10); }}));

TEST_F(SettingsStoreTest, BinaryGarbageReadsAsDefaults)
{
    // Control bytes, two NULs, which the _ba literal keeps, a section name of invalid bytes and a
    // line with an empty key come before 2000 bytes of a fixed pattern; the read must still
    // succeed and leave the defaults.
    QByteArray garbage("[UPDATEINFO]\r\nDBThreadNum=\x01\x02\xff\r\n\x00\x00[\xff\xfe]\r\n=\r\n"_ba);
    for (int i = 0; i < 2000; ++i)
        garbage += static_cast<char>((i * 131 + 7) & 0xff);
    writeIni(garbage);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);
    EXPECT_EQ(v().proxy.useProxy, 0);
}

TEST_F(SettingsStoreTest, GroupWriteChangesOnlyItsKeys)
{
    // The file holds a comment, an unknown section with non-UTF-8 bytes, an unknown key inside
    // ProxyOption and keys of another group, all of which must come back byte for byte.
    const QByteArray before = "; kept comment\r\n"
                              "[UNKNOWN]\r\nanything = \xc8\xf4 goes\r\n\r\n"
                              "[ProxyOption]\r\nUseProxy=1\r\nPServer=old.host\r\nExtra=keep\r\n"
                              "[UPDATEINFO]\r\nDBThreadNum=7\r\nDownMessage=1\r\n"_ba;
    writeIni(before);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    m_store.update([](SettingsValues &values) {
        values.proxy.pServer = u"new.host"_s;
        values.updateInfo.dbThreadNum = 3; // not in the proxy group
    });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Proxy));
    // PServer changes in place, Extra stays, PPort and PUser, missing from the file, are appended
    // at the end of ProxyOption, no PPassW line is written, and UPDATEINFO keeps 7 though memory
    // holds 3.
    EXPECT_EQ(ini(), "; kept comment\r\n"
                     "[UNKNOWN]\r\nanything = \xc8\xf4 goes\r\n\r\n"
                     "[ProxyOption]\r\nUseProxy=1\r\nPServer=new.host\r\nExtra=keep\r\nPPort=\r\nPUser=\r\n"
                     "[UPDATEINFO]\r\nDBThreadNum=7\r\nDownMessage=1\r\n"_ba);
}

TEST_F(SettingsStoreTest, TheWholeFileGroupAndValuesOutsideTheNumberedGroupsMeanTheWholeFile)
{
    // -1 and 34 lie outside the numbered groups and must act as WholeFile, and UpdateInfo, Sites
    // and LastCat must give the same whole-file output; the file is removed each round so each
    // write starts from nothing.
    for (const SettingsGroup group :
         {SettingsGroup::WholeFile, static_cast<SettingsGroup>(-1), static_cast<SettingsGroup>(34),
          SettingsGroup::UpdateInfo, SettingsGroup::Sites, SettingsGroup::LastCat}) {
        QFile::remove(m_store.iniPath());
        ASSERT_TRUE(m_store.WriteSettings(group)) << static_cast<int>(group);
        const QByteArray bytes = ini();
        const int number = static_cast<int>(group);
        // A whole-file write begins with CLOSEINFO and then SAVEFILE, and writes neither
        // DownMessage, MessAll, SITES nor LASTCATALI.
        EXPECT_TRUE(bytes.startsWith("[CLOSEINFO]\r\nMinWhenClose=0\r\nnoticeagain=1\r\n[SAVEFILE]\r\n")) << number;
        EXPECT_TRUE(bytes.contains("[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=0\r\n[UPDATEINFO]\r\nFinishTask=0"))
            << number;
        EXPECT_FALSE(bytes.contains("DownMessage")) << number;
        EXPECT_FALSE(bytes.contains("MessAll")) << number;
        EXPECT_FALSE(bytes.contains("[SITES]")) << number;
        EXPECT_FALSE(bytes.contains("LASTCATALI")) << number;
    }
}

TEST_F(SettingsStoreTest, GroupsReadOnlyTheirSections)
{
    // The file holds several sections, but a Price read must take only PRICE, so number.operate
    // and dbThreadNum keep their defaults.
    writeIni("[PRICE]\r\nPriceOperate=3\r\nNormalPrice=1.5\r\n[NUMBER]\r\nNumberOperate=2\r\n"
             "[OtherINFO]\r\nTBVersion=0\r\n[CLOSEINFO]\r\nMinWhenClose=1\r\n[UPDATEINFO]\r\nDBThreadNum=8\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::Price));
    EXPECT_EQ(v().price.operate, 3);
    // 1.5 is stored as 15000 ten-thousandths.
    EXPECT_EQ(v().price.value, 15000);
    EXPECT_EQ(v().number.operate, 0);
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);

    // OtherInfo takes MinWhenClose from the store, the whole file from the file.
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::OtherInfo));
    EXPECT_EQ(v().otherInfo.tbVersion, 0);
    EXPECT_FALSE(v().closeInfo.minWhenClose);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_TRUE(v().closeInfo.minWhenClose);
    EXPECT_EQ(v().updateInfo.dbThreadNum, 8);
}

TEST_F(SettingsStoreTest, OtherInfoWritesMinWhenCloseOnlyWithTheWholeFile)
{
    m_store.update([](SettingsValues &values) {
        values.closeInfo.minWhenClose = true;
        values.otherInfo.softUpdate = 2;
    });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::OtherInfo));
    // The OtherInfo group writes only OtherINFO's two keys, so MinWhenClose, though true in
    // memory, is missing.
    EXPECT_EQ(ini(), "[OtherINFO]\r\nTBVersion=1\r\nSoftUpdate=2\r\n"_ba);
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::WholeFile));
    // The whole-file write keeps the existing OtherINFO section first and adds CLOSEINFO right
    // after it.
    EXPECT_TRUE(ini().startsWith("[OtherINFO]\r\nTBVersion=1\r\nSoftUpdate=2\r\n[CLOSEINFO]\r\nMinWhenClose=1\r\n"));
}

TEST_F(SettingsStoreTest, DownMessageAndMessAllAreReadButNeverWritten)
{
    writeIni("[UPDATEINFO]\r\nDownMessage=1\r\nMessAll=0\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(v().updateInfo.downMessage, 1);
    EXPECT_FALSE(v().updateInfo.messAll);
    m_store.update([](SettingsValues &values) {
        values.updateInfo.downMessage = 0;
        values.updateInfo.messAll = true;
    });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::WholeFile));
    // Both values were changed in memory, yet the file keeps DownMessage=1 and MessAll=0 as they
    // were.
    EXPECT_TRUE(ini().startsWith("[UPDATEINFO]\r\nDownMessage=1\r\nMessAll=0\r\n"));
}

TEST_F(SettingsStoreTest, SitesAreReadFromTheFile)
{
    writeIni("[SITES]\r\nAliMainHost=127.0.0.1:8080\r\nTestPage=http://127.0.0.1:8080/\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(v().sites.aliMainHost, u"127.0.0.1:8080"_s);
    EXPECT_EQ(v().sites.shopPageMarker(), u"\"alibabaServer\":\"http://127.0.0.1:8080\""_s);
    EXPECT_EQ(v().sites.testPage, u"http://127.0.0.1:8080/"_s);
    EXPECT_EQ(v().sites.aliDetailHost, u"detail.1688.com"_s);
}

// Every key of the table survives a whole-file write and read into a fresh store, with a value that differs from
// its default.
TEST_F(SettingsStoreTest, EveryKeyRoundTripsThroughTheFile)
{
    using namespace settingskeys;
    // Starting from the current values keeps any field outside the key table unchanged.
    SettingsValues changed = *m_store.values();
    int counter = 0;
    for (const KeyDefinition &definition : keyTable()) {
        ++counter;
        std::visit(
            [&](auto field) {
                using Ref = decltype(field);
                // Each field gets a non-default value by its type: 1000 plus the counter, or 1
                // where the definition has normalize; a flipped bool; a negative currency; a
                // string holding a space, '=', ';' and non-ASCII text; dates and times offset by
                // the counter.
                if constexpr (std::is_same_v<Ref, IntRef>)
                    field(changed) = definition.normalize ? 1 : 1000 + counter;
                else if constexpr (std::is_same_v<Ref, BoolRef>)
                    field(changed) = !field(changed);
                else if constexpr (std::is_same_v<Ref, CurrencyRef>)
                    field(changed) = -12345 - counter;
                else if constexpr (std::is_same_v<Ref, StringRef>)
                    field(changed) = u"值 %1 若山 = ;"_s.arg(counter);
                else if constexpr (std::is_same_v<Ref, DateRef>)
                    field(changed) = QDate(2001, 2, 3).addDays(counter);
                else
                    field(changed) = QTime(4, 5, 6).addSecs(counter);
            },
            definition.field);
    }
    m_store.setValues(changed);
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::WholeFile));
    // LASTCATALI is left out of whole-file writes, so its keys need their own write and read to
    // round-trip.
    ASSERT_TRUE(m_store.WriteLastCatAli());

    SettingsStore fresh(m_dir.path(), m_secrets);
    ASSERT_TRUE(fresh.ReadSettings(SettingsGroup::WholeFile));
    ASSERT_TRUE(fresh.ReadLastCatAli());
    SettingsValues back = *fresh.values();
    // A store on a folder with no file supplies the defaults that NoWrite keys must read back as,
    // since those keys are never written.
    SettingsValues defaults = *SettingsStore(m_dir.filePath(u"other"_s)).values();
    for (const KeyDefinition &definition : keyTable()) {
        std::visit(
            [&](auto field) {
                if (definition.flags & NoWrite)
                    EXPECT_EQ(field(back), field(defaults)) << definition.section << "/" << definition.key;
                else
                    EXPECT_EQ(field(back), field(changed)) << definition.section << "/" << definition.key;
            },
            definition.field);
    }
}

TEST_F(SettingsStoreTest, ValuesAndListsRoundTripInGbk)
{
    m_store.update([](SettingsValues &values) {
        values.userDefine.udProvince = u"浙江"_s;
        values.userDefine.udCity = u"杭州"_s;
        // 125000 ten-thousandths is written as 12.5, with no trailing zeros.
        values.userDefine.postalCost = 125000;
    });
    m_store.setList(SettingsList::BabyTitleChar1List, {u"批发"_s, u"包邮"_s});
    m_store.setList(SettingsList::BabyTitleChar2List, {u"零售"_s});
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::UserDefine));
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::RenameBabyTitle));
    // The province and city must be written as non-UTF-8 bytes, in the encoding the test's name
    // gives.
    EXPECT_TRUE(ini().contains("UDProvince=\xd5\xe3\xbd\xad\r\nUDCity=\xba\xbc\xd6\xdd\r\n"));
    EXPECT_TRUE(ini().contains("PostalCost=12.5\r\n"));
    // Writing the RenameBabyTitle group also saves its list files, each item ending in CR LF.
    EXPECT_EQ(readBytes(m_store.ListPath(u"BabyTITLEChar1List.txt"_s)), "\xc5\xfa\xb7\xa2\r\n\xb0\xfc\xd3\xca\r\n"_ba);

    SettingsStore fresh(m_dir.path(), m_secrets);
    ASSERT_TRUE(fresh.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(fresh.values()->userDefine.udCity, u"杭州"_s);
    EXPECT_EQ(fresh.values()->userDefine.postalCost, 125000);
    EXPECT_EQ(fresh.list(SettingsList::BabyTitleChar1List), (QStringList{u"批发"_s, u"包邮"_s}));
    EXPECT_EQ(fresh.list(SettingsList::BabyTitleChar2List), QStringList{u"零售"_s});
}

TEST_F(SettingsStoreTest, EmptyAddressHistoryCreatesNoFile)
{
    const QString path = m_store.ListPath(SettingsList::AddressList);
    // With an empty list the AddressList group writes neither the list file nor settings.ini.
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::AddressList));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(m_store.iniPath()));

    m_store.setList(SettingsList::AddressList, {u"http://shop.1688.com/"_s});
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::AddressList));
    EXPECT_EQ(readBytes(path), "http://shop.1688.com/\r\n"_ba);
    m_store.setList(SettingsList::AddressList, {});
    // An emptied list saved directly empties the existing file rather than removing it.
    ASSERT_TRUE(m_store.SaveList(SettingsList::AddressList));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readBytes(path).isEmpty());
}

TEST_F(SettingsStoreTest, ReadErrorsFailAndKeepWhatWasRead)
{
    writeIni("[CLOSEINFO]\r\nnoticeagain=0\r\n[PRICE]\r\nPriceOperate=2\r\n[UPDATEINFO]\r\nDBThreadNum=9\r\n"_ba);
    // A folder where the DeleteImage list file should be: the groups before it are read, the rest is not.
    ASSERT_TRUE(QDir().mkpath(m_store.ListPath(SettingsList::ImageDeleteList)));
    const Result<void> read = m_store.ReadSettings(SettingsGroup::WholeFile);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error().contains(u"ImageDeleteList.txt"_s)) << read.error().toStdString();
    // CLOSEINFO is read before the failing list, so noticeAgain takes the file's 0, while PRICE
    // and UPDATEINFO come after it and keep their defaults.
    EXPECT_FALSE(v().closeInfo.noticeAgain);
    EXPECT_EQ(v().price.operate, 0);
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);
    // A group read that does not reach the broken list still succeeds.
    EXPECT_TRUE(m_store.ReadSettings(SettingsGroup::Price));
    EXPECT_EQ(v().price.operate, 2);
}

TEST_F(SettingsStoreTest, UnreadableFileIsNeverOverwritten)
{
    // A folder in place of settings.ini makes both read and write fail, and the write must leave
    // the folder where it is.
    ASSERT_TRUE(QDir().mkpath(m_store.iniPath()));
    EXPECT_FALSE(m_store.ReadSettings(SettingsGroup::CloseInfo));
    EXPECT_FALSE(m_store.WriteSettings(SettingsGroup::CloseInfo));
    EXPECT_TRUE(QFileInfo(m_store.iniPath()).isDir());
}

TEST_F(SettingsStoreTest, WriteCreatesTheFolderWithItsParents)
{
    // The folder two levels down does not exist yet; the write must create it together with its
    // parent.
    SettingsStore nested(m_dir.filePath(u"a/b"_s), m_secrets);
    ASSERT_TRUE(nested.WriteSettings(SettingsGroup::Welcome));
    EXPECT_EQ(readBytes(nested.iniPath()), "[WELCOME]\r\nWelcomeNotice=1\r\n"_ba);
}

TEST_F(SettingsStoreTest, RestoreTwice)
{
    writeIni("[UPDATEINFO]\r\nDBThreadNum=9\r\n"_ba);
    m_store.setList(SettingsList::PriceFilterList, {u"keep"_s});
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Price));
    const QByteArray saved = ini();
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    ASSERT_EQ(v().updateInfo.dbThreadNum, 9);

    // After a reset, settings.ini is gone, the backup holds its bytes, the values are defaults
    // again, and lists in memory stay.
    ASSERT_TRUE(m_store.BackupAndReset());
    EXPECT_FALSE(QFile::exists(m_store.iniPath()));
    EXPECT_EQ(readBytes(m_store.backupPath()), saved);
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);
    EXPECT_EQ(m_store.list(SettingsList::PriceFilterList), QStringList{u"keep"_s});

    // A second reset with no settings.ini still succeeds and keeps the earlier backup rather than
    // replacing it with nothing.
    ASSERT_TRUE(m_store.BackupAndReset());
    EXPECT_FALSE(QFile::exists(m_store.iniPath()));
    EXPECT_EQ(readBytes(m_store.backupPath()), saved);
    EXPECT_EQ(v().updateInfo.dbThreadNum, 5);

    // The next write makes a new file; the next restore replaces the backup with it.
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Welcome));
    ASSERT_TRUE(m_store.BackupAndReset());
    EXPECT_EQ(readBytes(m_store.backupPath()), "[WELCOME]\r\nWelcomeNotice=1\r\n"_ba);
}

TEST_F(SettingsStoreTest, LastCatAliHasItsOwnAccess)
{
    writeIni(
        "[LASTCATALI]\r\nLastCat_Ali=1\r\nLastCatID_Ali=|12|34|\r\nLastCatTotle_Ali=20\r\nLastCatCurr_Ali=2\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::WholeFile));
    // A whole-file read skips LASTCATALI, so lastCat stays false until ReadLastCatAli runs.
    EXPECT_FALSE(v().lastCatAli.lastCat);
    ASSERT_TRUE(m_store.ReadLastCatAli());
    EXPECT_TRUE(v().lastCatAli.lastCat);
    EXPECT_EQ(v().lastCatAli.lastCatId, u"|12|34|"_s);
    EXPECT_EQ(v().lastCatAli.lastCatTotal, 20);
    m_store.update([](SettingsValues &values) { values.lastCatAli.lastCatCurr = 3; });
    ASSERT_TRUE(m_store.WriteLastCatAli());
    EXPECT_TRUE(ini().contains("LastCatCurr_Ali=3\r\n"));
}

TEST_F(SettingsStoreTest, RunListsAreKeptInMemory)
{
    // Run lists never touch the disk; appends keep their order and a list never set reads empty.
    m_store.appendRunList(RunList::FailedPages, u"p1"_s);
    m_store.appendRunList(RunList::FailedPages, u"p2"_s);
    m_store.setRunList(RunList::FailedProducts, {u"x"_s});
    EXPECT_EQ(m_store.runList(RunList::FailedPages), (QStringList{u"p1"_s, u"p2"_s}));
    EXPECT_EQ(m_store.runList(RunList::FailedProducts), QStringList{u"x"_s});
    EXPECT_TRUE(m_store.runList(RunList::CatFailedPagesAli).isEmpty());
}

TEST_F(SettingsStoreTest, ChangedIsSignalled)
{
    int count = 0;
    // The store is the context object and lives on this thread, so each emission runs the lambda
    // at once; update, setList and the successful read each emit once, three in all.
    QObject::connect(&m_store, &SettingsStore::changed, &m_store, [&count] { ++count; });
    m_store.update([](SettingsValues &values) { values.welcome.welcomeNotice = false; });
    m_store.setList(SettingsList::AddressList, {u"a"_s});
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::Welcome));
    EXPECT_EQ(count, 3);
}

// Secrets: never in settings.ini, kept in the secret store, moved out of an older file that still has them.
TEST_F(SettingsStoreTest, SecretsNeverReachTheFile)
{
    m_store.update([](SettingsValues &values) {
        values.proxy.pUser = u"proxyuser"_s;
        values.proxy.pPassW = u"Pr0xyPass"_s;
        values.topApp.appKey = u"key123"_s;
        values.topApp.appSecret = u"T0pSecret"_s;
        values.member.loginId = u"member01"_s;
        values.member.password = u"M3mberPass"_s;
    });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::WholeFile));
    // Each group that holds one of the secrets is also written on its own, and no write may put a
    // password or its key into the file.
    for (const SettingsGroup group : {SettingsGroup::TopApp, SettingsGroup::Proxy, SettingsGroup::CatUpdateAli})
        ASSERT_TRUE(m_store.WriteSettings(group));
    const QByteArray bytes = ini();
    for (const char *secret : {"Pr0xyPass", "T0pSecret", "M3mberPass"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;
    for (const char *key : {"PPassW", "App_Secret", "MemberPassword"})
        EXPECT_FALSE(bytes.contains(key)) << key;
    EXPECT_TRUE(bytes.contains("PUser=proxyuser\r\n"));
    EXPECT_TRUE(bytes.contains("App_Key=key123\r\n"));
    EXPECT_TRUE(bytes.contains("MemberLoginId=member01\r\n"));

    // A fresh store on the same folder and secret store gets all three secrets back, though the
    // file holds none of them.
    SettingsStore fresh(m_dir.path(), m_secrets);
    ASSERT_TRUE(fresh.ReadSettings(SettingsGroup::WholeFile));
    EXPECT_EQ(fresh.values()->proxy.pPassW, u"Pr0xyPass"_s);
    EXPECT_EQ(fresh.values()->topApp.appSecret, u"T0pSecret"_s);
    EXPECT_EQ(fresh.values()->member.password, u"M3mberPass"_s);

    // Another data folder has secrets of its own.
    SettingsStore other(m_dir.filePath(u"other"_s), m_secrets);
    ASSERT_TRUE(other.ReadSettings(SettingsGroup::Proxy));
    EXPECT_TRUE(other.values()->proxy.pPassW.isEmpty());
}

TEST_F(SettingsStoreTest, ClearSecretOfAnOlderFileMovesToTheSecretStore)
{
    // A clear-text PPassW from an older file is read into the values; the next Proxy write drops
    // the line and keeps the secret only in the secret store.
    writeIni("[ProxyOption]\r\nUseProxy=2\r\nPPassW=legacy\r\nPUser=u\r\n"_ba);
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::Proxy));
    EXPECT_EQ(v().proxy.pPassW, u"legacy"_s);
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Proxy));
    EXPECT_FALSE(ini().contains("legacy"));
    EXPECT_FALSE(ini().contains("PPassW"));
    SettingsStore fresh(m_dir.path(), m_secrets);
    ASSERT_TRUE(fresh.ReadSettings(SettingsGroup::Proxy));
    EXPECT_EQ(fresh.values()->proxy.pPassW, u"legacy"_s);
}

TEST_F(SettingsStoreTest, RestoreMovesSecretsAsideAndEmptyOnesLeaveTheStore)
{
    m_store.update([](SettingsValues &values) { values.proxy.pPassW = u"before"_s; });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Proxy));
    ASSERT_TRUE(m_store.BackupAndReset());
    EXPECT_TRUE(v().proxy.pPassW.isEmpty());
    // The reset moves the secret to a key under the backup path, clears it in memory and keeps it
    // out of the backup file.
    const QString backupKey = m_store.backupPath() + u":ProxyOption/PPassW"_s;
    EXPECT_EQ(m_secrets->read(backupKey), u"before"_s);
    EXPECT_FALSE(readBytes(m_store.backupPath()).contains("before"));

    m_store.update([](SettingsValues &values) { values.proxy.pPassW = u"x"_s; });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Proxy));
    m_store.update([](SettingsValues &values) { values.proxy.pPassW.clear(); });
    ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Proxy));
    // Writing an empty password removes the entry from the secret store instead of storing an
    // empty string.
    EXPECT_FALSE(m_secrets->read(m_store.iniPath() + u":ProxyOption/PPassW"_s).has_value());
}

// A worker reading a list or the values while the window reloads and saves them sees either the old or the new
// whole, never a mix.
TEST_F(SettingsStoreTest, ReadersNeverSeeHalfRebuiltListsOrValues)
{
    QStringList oldList, newList;
    for (int i = 0; i < 2000; ++i) {
        oldList << u"old %1"_s.arg(i);
        newList << u"new %1 若山"_s.arg(i);
    }
    // Lists of 2000 and 1999 lines differ in length as well as in text, so a half-loaded list can
    // match neither.
    newList.removeLast();
    const QString oldPath = m_dir.filePath(u"old.txt"_s), newPath = m_dir.filePath(u"new.txt"_s);
    ASSERT_TRUE(rs::SaveList(oldPath, oldList));
    ASSERT_TRUE(rs::SaveList(newPath, newList));
    ASSERT_TRUE(QDir().mkpath(m_store.settingsDir()));
    // The list file starts as the old list, so the reader's first snapshot is already a whole one.
    ASSERT_TRUE(QFile::copy(oldPath, m_store.ListPath(SettingsList::PriceFilterList)));
    ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::Price));

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    // Reads run without pause until stop is set; any list that matches neither whole list, or any
    // values snapshot with range unequal to operate1, counts as torn.
    std::thread reader([&] {
        while (!stop.load()) {
            const QStringList seen = m_store.list(SettingsList::PriceFilterList);
            if (seen != oldList && seen != newList)
                ++torn;
            const auto values = m_store.values();
            // The writer always keeps these two equal.
            if (values->price.range != values->price.operate1)
                ++torn;
            ++reads;
        }
    });

    // Rounds alternate the new and the old list file, reloading it, changing both values in one
    // update and writing them back.
    for (int round = 0; round < 30; ++round) {
        const QString source = round % 2 ? oldPath : newPath;
        const QString target = m_store.ListPath(SettingsList::PriceFilterList);
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target));
        ASSERT_TRUE(m_store.ReadSettings(SettingsGroup::Price)); // reloads the list
        m_store.update([round](SettingsValues &values) {
            values.price.range = round % 4;
            values.price.operate1 = round % 4;
        });
        ASSERT_TRUE(m_store.WriteSettings(SettingsGroup::Price)); // saves the values and the list
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // At least one read must have run, or the torn count of zero would prove nothing.
    EXPECT_GT(reads.load(), 0);
}

} // namespace
