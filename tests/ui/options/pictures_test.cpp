/*
 * Covers the picture-related option dialogs. These are the download options for main and sale
 * pictures, the naming dialogs with their rule combo and find/replace lists, the sale options
 * dialog that opens the sale picture dialogs, and the title rename dialog that changes mode. Each
 * test seeds settings.ini and list files through the fixture, opens the dialog, checks what the
 * controls show, edits them, saves, and reads the group and lists back through a fresh store. The
 * sale picture and title dialogs have no OptionDialogKind; they are reached through
 * OptionDialogs::Extra or showTitleRename.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/filterframe.h"
#include "ui/options/namingdialog.h"
#include "ui/options/numberlineedit.h"
#include "ui/options/picturedownloaddialog.h"
#include "ui/options/saleoptionsdialog.h"
#include "ui/options/titlerenamedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

using PictureDialogs = OptionDialogTest;

TEST_F(PictureDialogs, DownloadOptionsOfBothKindsLoadAndSaveTheirOwnSectionAndKeepTheHiddenSizes)
{
    // One row per download dialog: the ini section, the key prefix, the group, and a member
    // pointer that picks which ImageFail in SettingsValues is read back.
    struct Case
    {
        const char16_t *section;
        const char16_t *prefix;
        SettingsGroup group;
        ImageFail SettingsValues::*member;
    };
    const Case cases[] = {{u"LOGOIMAGEFAI", u"LImage", SettingsGroup::LogoImageFail, &SettingsValues::logoImageFail},
                          {u"SALEIMAGEFAI", u"SImage", SettingsGroup::SaleImageFail, &SettingsValues::saleImageFail}};
    for (const Case &c : cases) {
        const QString p = QString::fromUtf16(c.prefix);
        QString ini = u"[%1]\r\n"_s.arg(QString::fromUtf16(c.section));
        // Seeds sizes 2 to 4 on and size 1 off, retry counts only for sizes 3 (4) and 6 (9), and
        // FailSel=0, which the dialog shows as the give-up radio button.
        for (const QString &line :
             {u"1Sel=0"_s, u"2Sel=1"_s, u"3Sel=1"_s, u"4Sel=1"_s, u"3RT=4"_s, u"6RT=9"_s, u"FailSel=0"_s})
            ini += p + line + u"\r\n"_s;
        writeIni(ini);
        PictureDownloadDialog *dialog = nullptr;
        // The main dialog is opened through shown, which loads it; the sale dialog is an Extra
        // entry, so it is looked up and loaded by hand.
        if (c.group == SettingsGroup::LogoImageFail) {
            dialog = shown<PictureDownloadDialog>(OptionDialogKind::MainPictureDownload);
        } else {
            dialog =
                qobject_cast<PictureDownloadDialog *>(m_dialogs->dialog(OptionDialogs::Extra::SalePictureDownload));
            dialog->load();
        }
        ASSERT_NE(dialog, nullptr);
        // Size 1 is off in the file, so its retry field is disabled.
        EXPECT_FALSE(namedChild<QCheckBox>(dialog, u"size1CheckBox"_s)->isChecked());
        EXPECT_FALSE(namedChild<NumberLineEdit>(dialog, u"retry1LineEdit"_s)->isEnabled());
        EXPECT_TRUE(namedChild<QCheckBox>(dialog, u"size3CheckBox"_s)->isChecked());
        EXPECT_EQ(namedChild<NumberLineEdit>(dialog, u"retry3LineEdit"_s)->text(), u"4"_s);
        EXPECT_TRUE(namedChild<QRadioButton>(dialog, u"giveUpRadioButton"_s)->isChecked());

        namedChild<QCheckBox>(dialog, u"size1CheckBox"_s)->setChecked(true);
        // 20000 is typed, but 10000 is what reaches the file (see the retries check below).
        namedChild<NumberLineEdit>(dialog, u"retry1LineEdit"_s)->setText(u"20000"_s);
        namedChild<QCheckBox>(dialog, u"size3CheckBox"_s)->setChecked(false);
        namedChild<QRadioButton>(dialog, u"skipRadioButton"_s)->setChecked(true);
        ASSERT_TRUE(dialog->save());
        // A fresh store reads the row's group, and the member pointer selects its ImageFail.
        const ImageFail back = (*readBack(c.group)).*c.member;
        // Sizes 5 and 6 are not touched by the test yet keep their stored state. Worked out: 1 was
        // switched on, 2 and 4 stay on from the file, 3 was switched off, and 5 and 6 stay off.
        EXPECT_EQ(back.sel, (std::array<bool, 6>{true, true, false, true, false, false}));
        // Retries per size: 10000 from the typed 20000; 1 for sizes 2, 4 and 5, which had no key;
        // 4 kept for size 3 even though it is now off; and 9 kept for size 6.
        EXPECT_EQ(back.retries, (std::array<int, 6>{10000, 1, 4, 1, 1, 9}));
        // The skip radio button is stored as FailSel 1.
        EXPECT_EQ(back.failSel, 1);
    }
}

// From the defaults, switching size 2 off passes silently. Switching size 1 off is then undone:
// the box is checked again, its retry field stays enabled, and one information message is shown.
TEST_F(PictureDialogs, TheLastSwitchedOnSizeCannotBeSwitchedOff)
{
    auto *dialog = shown<PictureDownloadDialog>(OptionDialogKind::MainPictureDownload);
    namedChild<QCheckBox>(dialog, u"size2CheckBox"_s)->setChecked(false);
    EXPECT_TRUE(m_prompter.texts().isEmpty());
    namedChild<QCheckBox>(dialog, u"size1CheckBox"_s)->setChecked(false);
    EXPECT_TRUE(namedChild<QCheckBox>(dialog, u"size1CheckBox"_s)->isChecked());
    EXPECT_TRUE(namedChild<NumberLineEdit>(dialog, u"retry1LineEdit"_s)->isEnabled());
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请至少选择下载一种尺寸的图片，否则图片将不会下载！"_s});
}

// One row per naming dialog: how to open it, the ini to seed, its group, the rule index it should
// show, its two list files, and how to read the saved rule and switch back.
struct NamingCase
{
    const char *name;
    // Returns the common NamingDialog base, so one loop can drive every kind and both title modes.
    std::function<NamingDialog *(OptionDialogs &)> open;
    QString ini;
    SettingsGroup group;
    int shownRule; // -1: the dialog has no rule list
    SettingsList findList;
    SettingsList replaceList;
    // Picks the saved rule index and replace switch out of the read-back values; dialogs without a
    // rule list give -1 for the rule.
    std::function<std::pair<int, bool>(const SettingsValues &)> stored;
};

TEST_F(PictureDialogs, NamingDialogsLoadAndSaveTheirRuleSwitchAndLists)
{
    const auto kind = [](OptionDialogKind k) {
        return [k](OptionDialogs &d) { return qobject_cast<NamingDialog *>(d.dialog(k)); };
    };
    // The folder row and the title row use the same TitleRenameDialog, so the row's mode is set
    // before the dialog is loaded.
    const auto titleMode = [](TitleRenameDialog::Mode mode) {
        return [mode](OptionDialogs &d) {
            auto *dialog = qobject_cast<TitleRenameDialog *>(d.dialog(OptionDialogs::Extra::TitleRename));
            dialog->setMode(mode);
            return static_cast<NamingDialog *>(dialog);
        };
    };
    const NamingCase cases[] = {
        {"main", kind(OptionDialogKind::MainPictureNaming), u"[RENAMETBI]\r\nTbiNominate1=2\r\nTbiCharReplace1=1\r\n"_s,
         SettingsGroup::RenameTbi1, 2, SettingsList::TbiChar1List, SettingsList::TbiChar2List,
         [](const SettingsValues &v) {
             return std::pair{v.renameTbi.tbiNominate1, v.renameTbi.tbiCharReplace1};
         }},
        {"sale",
         [](OptionDialogs &d) {
             return qobject_cast<NamingDialog *>(d.dialog(OptionDialogs::Extra::SalePictureNaming));
         },
         u"[RENAMETBI]\r\nTbiNominate2=4\r\nTbiCharReplace2=1\r\n"_s, SettingsGroup::RenameTbi2, 4,
         SettingsList::TbiChar3List, SettingsList::TbiChar4List,
         [](const SettingsValues &v) {
             return std::pair{v.renameTbi.tbiNominate2, v.renameTbi.tbiCharReplace2};
         }},
        {"description", kind(OptionDialogKind::DescPictureNaming),
         u"[RENAMEIMAGE]\r\nImageNominate=2\r\nImageCharReplace=1\r\n"_s, SettingsGroup::RenameImage, 2,
         SettingsList::ImageChar1List, SettingsList::ImageChar2List,
         [](const SettingsValues &v) {
             return std::pair{v.renameImage.imageNominate, v.renameImage.imageCharReplace};
         }},
        {"folder", titleMode(TitleRenameDialog::Mode::FolderName), u"[RENAMETITLE]\r\nTitleCharReplace=1\r\n"_s,
         SettingsGroup::RenameTitle, -1, SettingsList::TitleChar1List, SettingsList::TitleChar2List,
         [](const SettingsValues &v) {
             return std::pair{-1, v.renameTitle.charReplace};
         }},
        {"title", titleMode(TitleRenameDialog::Mode::ProductTitle),
         u"[RENAMEBABYTITLE]\r\n BabyTitleCharReplace =1\r\n"_s, SettingsGroup::RenameBabyTitle, -1,
         SettingsList::BabyTitleChar1List, SettingsList::BabyTitleChar2List,
         [](const SettingsValues &v) {
             return std::pair{-1, v.renameBabyTitle.charReplace};
         }},
    };
    for (const NamingCase &c : cases) {
        writeIni(c.ini);
        writeList(c.findList, u"代销\r\n秒杀\r\n"_s);
        // The replace list starts with a blank line, which is kept as an empty first entry rather
        // than dropped.
        writeList(c.replaceList, u"\r\n限时\r\n"_s);
        NamingDialog *dialog = c.open(*m_dialogs);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->group(), c.group) << c.name;
        EXPECT_TRUE(dialog->load()) << c.name;
        if (c.shownRule >= 0) {
            EXPECT_EQ(namedChild<QComboBox>(dialog, u"ruleComboBox"_s)->currentIndex(), c.shownRule) << c.name;
        } else {
            // Dialogs without a rule list have no rule combo at all, not a hidden one.
            EXPECT_EQ(dialog->findChild<QComboBox *>(u"ruleComboBox"_s), nullptr) << c.name;
        }
        EXPECT_TRUE(namedChild<QCheckBox>(dialog, u"replaceCheckBox"_s)->isChecked()) << c.name;
        EXPECT_TRUE(namedChild<FilterFrame>(dialog, u"findFrame"_s)->isEnabled()) << c.name;
        EXPECT_EQ(namedChild<FilterFrame>(dialog, u"findFrame"_s)->lines(), (QStringList{u"代销"_s, u"秒杀"_s}))
            << c.name;
        EXPECT_EQ(namedChild<FilterFrame>(dialog, u"replaceFrame"_s)->lines(), (QStringList{QString(), u"限时"_s}))
            << c.name;

        // Unchecking the replace box disables both list frames at once.
        namedChild<QCheckBox>(dialog, u"replaceCheckBox"_s)->setChecked(false);
        EXPECT_FALSE(namedChild<FilterFrame>(dialog, u"findFrame"_s)->isEnabled()) << c.name;
        EXPECT_FALSE(namedChild<FilterFrame>(dialog, u"replaceFrame"_s)->isEnabled()) << c.name;
        if (dialog->findChild<QComboBox *>(u"ruleComboBox"_s))
            namedChild<QComboBox>(dialog, u"ruleComboBox"_s)->setCurrentIndex(1);
        namedChild<FilterFrame>(dialog, u"findFrame"_s)->setLines({u"aa"_s});
        namedChild<FilterFrame>(dialog, u"replaceFrame"_s)->setLines({});
        ASSERT_TRUE(dialog->save()) << c.name;
        // Reads back through a fresh store, so the checks see what save wrote to the files.
        const auto [rule, on] = c.stored(*readBack(c.group));
        // Rows with a combo were set to index 1 above; rows without one compare against stored's
        // -1.
        EXPECT_EQ(rule, c.shownRule >= 0 ? 1 : -1) << c.name;
        EXPECT_FALSE(on) << c.name;
        EXPECT_EQ(listBack(c.findList), QStringList{u"aa"_s}) << c.name;
        EXPECT_TRUE(listBack(c.replaceList).isEmpty()) << c.name;
    }
}

TEST_F(PictureDialogs, SaleOptionsEnableAndOpenTheSalePictureDialogsOnlyWhilePicturesAreDownloaded)
{
    // The two combos map stored numbers to their entries differently: mode 7 and outer-id 1 both
    // show the same entry text. With that mode, both picture buttons are disabled.
    writeIni(u"[SaleOption]\r\nSaleImageMode=7\r\nSaleOuterID=1\r\n"_s);
    auto *dialog = shown<SaleOptionsDialog>(OptionDialogKind::SaleOptions);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"saleImageModeComboBox"_s)->currentText(), u"空白不下载"_s);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"saleOuterIdComboBox"_s)->currentText(), u"空白不下载"_s);
    EXPECT_FALSE(namedChild<QPushButton>(dialog, u"downloadOptionsButton"_s)->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(dialog, u"namingButton"_s)->isEnabled());

    // Index 0 of the image-mode combo enables the buttons again.
    namedChild<QComboBox>(dialog, u"saleImageModeComboBox"_s)->setCurrentIndex(0);
    ASSERT_TRUE(namedChild<QPushButton>(dialog, u"namingButton"_s)->isEnabled());
    // The click returns while the naming dialog is visible, so that dialog is shown without
    // blocking the test.
    namedChild<QPushButton>(dialog, u"namingButton"_s)->click();
    OptionDialog *naming = m_dialogs->dialog(OptionDialogs::Extra::SalePictureNaming);
    EXPECT_TRUE(naming->isVisible());
    EXPECT_EQ(naming->windowTitle(), u"销售属性图片 命名选项"_s);
    naming->reject();
    namedChild<QPushButton>(dialog, u"downloadOptionsButton"_s)->click();
    OptionDialog *download = m_dialogs->dialog(OptionDialogs::Extra::SalePictureDownload);
    EXPECT_TRUE(download->isVisible());
    EXPECT_EQ(download->windowTitle(), u"销售属性图片 下载选项"_s);
    download->reject();

    // Saving writes the new image mode 0 and keeps outer-id 1 from the file.
    ASSERT_TRUE(dialog->save());
    const auto back = readBack(SettingsGroup::SaleOption);
    EXPECT_EQ(back->saleOption.saleImageMode, 0);
    EXPECT_EQ(back->saleOption.saleOuterId, 1);
}

TEST_F(PictureDialogs, TitleWindowOpenInTheOtherModeComesBackInTheNewOne)
{
    // The folder section has replace on and the product-title section off, so the checkbox
    // flipping proves that the switch re-read the other group.
    writeIni(u"[RENAMETITLE]\r\nTitleCharReplace=1\r\n[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=0\r\n"_s);
    writeList(SettingsList::BabyTitleChar1List, u"秒杀\r\n"_s);
    TitleRenameDialog *folder = m_dialogs->showTitleRename(TitleRenameDialog::Mode::FolderName);
    EXPECT_EQ(folder->windowTitle(), u"产品描述图片保存文件夹 产品标题 重命名选项"_s);
    EXPECT_TRUE(namedChild<QCheckBox>(folder, u"replaceCheckBox"_s)->isChecked());
    // Asking for the other mode returns the same, still visible, object, now retitled, moved to
    // RenameBabyTitle and reloaded with that group's list.
    TitleRenameDialog *title = m_dialogs->showTitleRename(TitleRenameDialog::Mode::ProductTitle);
    EXPECT_EQ(title, folder);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->windowTitle(), u"产品标题 关键词过滤设置"_s);
    EXPECT_EQ(title->group(), SettingsGroup::RenameBabyTitle);
    EXPECT_FALSE(namedChild<QCheckBox>(title, u"replaceCheckBox"_s)->isChecked());
    EXPECT_EQ(namedChild<FilterFrame>(title, u"findFrame"_s)->lines(), QStringList{u"秒杀"_s});
    // This window's save caption has one space where the dialogs in form_test have two.
    EXPECT_EQ(namedChild<QPushButton>(title, u"saveButton"_s)->text(), u"&S保 存"_s);
    title->findChild<QPushButton *>(u"helpButton"_s)->click();
    // The help page carries an anchor for the product-title mode.
    EXPECT_EQ(m_prompter.helpPages, QStringList{u"help/Help.asp#BabyKeywordFilters"_s});
    title->reject();
}

} // namespace

} // namespace rs::test
