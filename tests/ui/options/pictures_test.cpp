#include "optionsfixture.h"

#include "ui/options/namingdialog.h"
#include "ui/options/picturedownloaddialog.h"
#include "ui/options/saleoptionsdialog.h"
#include "ui/options/titlerenamedialog.h"
#include "ui/settings/filterframe.h"
#include "ui/settings/numberlineedit.h"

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
    struct Case
    {
        const char16_t *section;
        const char16_t *prefix;
        int group;
        ImageFail SettingsValues::*member;
    };
    const Case cases[] = {{u"LOGOIMAGEFAI", u"LImage", 25, &SettingsValues::logoImageFail},
                          {u"SALEIMAGEFAI", u"SImage", 26, &SettingsValues::saleImageFail}};
    for (const Case &c : cases) {
        const QString p = QString::fromUtf16(c.prefix);
        QString ini = u"[%1]\r\n"_s.arg(QString::fromUtf16(c.section));
        for (const QString &line :
             {u"1Sel=0"_s, u"2Sel=1"_s, u"3Sel=1"_s, u"4Sel=1"_s, u"3RT=4"_s, u"6RT=9"_s, u"FailSel=0"_s})
            ini += p + line + u"\r\n"_s;
        writeIni(ini);
        PictureDownloadDialog *dialog = nullptr;
        if (c.group == 25) {
            dialog = shown<PictureDownloadDialog>(OptionDialogKind::MainPictureDownload);
        } else {
            dialog =
                qobject_cast<PictureDownloadDialog *>(m_dialogs->dialog(OptionDialogs::Extra::SalePictureDownload));
            dialog->load();
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->sizeCheckBox(0)->isChecked());
        EXPECT_FALSE(dialog->retryLineEdit(0)->isEnabled());
        EXPECT_TRUE(dialog->sizeCheckBox(2)->isChecked());
        EXPECT_EQ(dialog->retryLineEdit(2)->text(), u"4"_s);
        EXPECT_TRUE(dialog->giveUpRadioButton()->isChecked());

        dialog->sizeCheckBox(0)->setChecked(true);
        dialog->retryLineEdit(0)->setText(u"20000"_s);
        dialog->sizeCheckBox(2)->setChecked(false);
        dialog->skipRadioButton()->setChecked(true);
        ASSERT_TRUE(dialog->save());
        const ImageFail back = (*readBack(c.group)).*c.member;
        EXPECT_EQ(back.sel, (std::array<bool, 6>{true, true, false, true, false, false}));
        EXPECT_EQ(back.retries, (std::array<int, 6>{10000, 1, 4, 1, 1, 9}));
        EXPECT_EQ(back.failSel, 1);
    }
}

TEST_F(PictureDialogs, TheLastSwitchedOnSizeCannotBeSwitchedOff)
{
    auto *dialog = shown<PictureDownloadDialog>(OptionDialogKind::MainPictureDownload);
    dialog->sizeCheckBox(1)->setChecked(false);
    EXPECT_TRUE(m_prompter.texts().isEmpty());
    dialog->sizeCheckBox(0)->setChecked(false);
    EXPECT_TRUE(dialog->sizeCheckBox(0)->isChecked());
    EXPECT_TRUE(dialog->retryLineEdit(0)->isEnabled());
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请至少选择下载一种尺寸的图片，否则图片将不会下载！"_s});
}

struct NamingCase
{
    const char *name;
    std::function<NamingDialog *(OptionDialogs &)> open;
    QString ini;
    int group;
    int shownRule; // -1: the dialog has no rule list
    SettingsList findList;
    SettingsList replaceList;
    std::function<std::pair<int, bool>(const SettingsValues &)> stored;
};

TEST_F(PictureDialogs, NamingDialogsLoadAndSaveTheirRuleSwitchAndLists)
{
    const auto kind = [](OptionDialogKind k) {
        return [k](OptionDialogs &d) { return qobject_cast<NamingDialog *>(d.dialog(k)); };
    };
    const auto titleMode = [](TitleRenameDialog::Mode mode) {
        return [mode](OptionDialogs &d) {
            auto *dialog = qobject_cast<TitleRenameDialog *>(d.dialog(OptionDialogs::Extra::TitleRename));
            dialog->setMode(mode);
            return static_cast<NamingDialog *>(dialog);
        };
    };
    const NamingCase cases[] = {
        {"main", kind(OptionDialogKind::MainPictureNaming), u"[RENAMETBI]\r\nTbiNominate1=2\r\nTbiCharReplace1=1\r\n"_s,
         22, 2, SettingsList::TbiChar1List, SettingsList::TbiChar2List,
         [](const SettingsValues &v) {
             return std::pair{v.renameTbi.tbiNominate1, v.renameTbi.tbiCharReplace1};
         }},
        {"sale",
         [](OptionDialogs &d) {
             return qobject_cast<NamingDialog *>(d.dialog(OptionDialogs::Extra::SalePictureNaming));
         },
         u"[RENAMETBI]\r\nTbiNominate2=4\r\nTbiCharReplace2=1\r\n"_s, 23, 4, SettingsList::TbiChar3List,
         SettingsList::TbiChar4List,
         [](const SettingsValues &v) {
             return std::pair{v.renameTbi.tbiNominate2, v.renameTbi.tbiCharReplace2};
         }},
        {"description", kind(OptionDialogKind::DescPictureNaming),
         u"[RENAMEIMAGE]\r\nImageNominate=2\r\nImageCharReplace=1\r\n"_s, 21, 2, SettingsList::ImageChar1List,
         SettingsList::ImageChar2List,
         [](const SettingsValues &v) {
             return std::pair{v.renameImage.imageNominate, v.renameImage.imageCharReplace};
         }},
        {"folder", titleMode(TitleRenameDialog::Mode::FolderName), u"[RENAMETITLE]\r\nTitleCharReplace=1\r\n"_s, 32, -1,
         SettingsList::TitleChar1List, SettingsList::TitleChar2List,
         [](const SettingsValues &v) {
             return std::pair{-1, v.renameTitle.charReplace};
         }},
        {"title", titleMode(TitleRenameDialog::Mode::ProductTitle),
         u"[RENAMEBABYTITLE]\r\n BabyTitleCharReplace =1\r\n"_s, 33, -1, SettingsList::BabyTitleChar1List,
         SettingsList::BabyTitleChar2List,
         [](const SettingsValues &v) {
             return std::pair{-1, v.renameBabyTitle.charReplace};
         }},
    };
    for (const NamingCase &c : cases) {
        writeIni(c.ini);
        writeList(c.findList, u"代销\r\n秒杀\r\n"_s);
        writeList(c.replaceList, u"\r\n限时\r\n"_s);
        NamingDialog *dialog = c.open(*m_dialogs);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->group(), c.group) << c.name;
        EXPECT_TRUE(dialog->load()) << c.name;
        if (c.shownRule >= 0) {
            EXPECT_EQ(dialog->ruleComboBox()->currentIndex(), c.shownRule) << c.name;
        } else {
            EXPECT_EQ(dialog->ruleComboBox(), nullptr) << c.name;
        }
        EXPECT_TRUE(dialog->replaceCheckBox()->isChecked()) << c.name;
        EXPECT_TRUE(dialog->findFrame()->isEnabled()) << c.name;
        EXPECT_EQ(dialog->findFrame()->lines(), (QStringList{u"代销"_s, u"秒杀"_s})) << c.name;
        EXPECT_EQ(dialog->replaceFrame()->lines(), (QStringList{QString(), u"限时"_s})) << c.name;

        dialog->replaceCheckBox()->setChecked(false);
        EXPECT_FALSE(dialog->findFrame()->isEnabled()) << c.name;
        EXPECT_FALSE(dialog->replaceFrame()->isEnabled()) << c.name;
        if (dialog->ruleComboBox())
            dialog->ruleComboBox()->setCurrentIndex(1);
        dialog->findFrame()->setLines({u"aa"_s});
        dialog->replaceFrame()->setLines({});
        ASSERT_TRUE(dialog->save()) << c.name;
        const auto [rule, on] = c.stored(*readBack(c.group));
        EXPECT_EQ(rule, c.shownRule >= 0 ? 1 : -1) << c.name;
        EXPECT_FALSE(on) << c.name;
        EXPECT_EQ(listBack(c.findList), QStringList{u"aa"_s}) << c.name;
        EXPECT_TRUE(listBack(c.replaceList).isEmpty()) << c.name;
    }
}

TEST_F(PictureDialogs, SaleOptionsEnableAndOpenTheSalePictureDialogsOnlyWhilePicturesAreDownloaded)
{
    writeIni(u"[SaleOption]\r\nSaleImageMode=7\r\nSaleOuterID=1\r\n"_s);
    auto *dialog = shown<SaleOptionsDialog>(OptionDialogKind::SaleOptions);
    EXPECT_EQ(dialog->saleImageModeComboBox()->currentText(), u"空白不下载"_s);
    EXPECT_EQ(dialog->saleOuterIdComboBox()->currentText(), u"空白不下载"_s);
    EXPECT_FALSE(dialog->downloadOptionsButton()->isEnabled());
    EXPECT_FALSE(dialog->namingButton()->isEnabled());

    dialog->saleImageModeComboBox()->setCurrentIndex(0);
    ASSERT_TRUE(dialog->namingButton()->isEnabled());
    dialog->namingButton()->click();
    OptionDialog *naming = m_dialogs->dialog(OptionDialogs::Extra::SalePictureNaming);
    EXPECT_TRUE(naming->isVisible());
    EXPECT_EQ(naming->windowTitle(), u"销售属性图片 命名选项"_s);
    naming->reject();
    dialog->downloadOptionsButton()->click();
    OptionDialog *download = m_dialogs->dialog(OptionDialogs::Extra::SalePictureDownload);
    EXPECT_TRUE(download->isVisible());
    EXPECT_EQ(download->windowTitle(), u"销售属性图片 下载选项"_s);
    download->reject();

    ASSERT_TRUE(dialog->save());
    const auto back = readBack(18);
    EXPECT_EQ(back->saleOption.saleImageMode, 0);
    EXPECT_EQ(back->saleOption.saleOuterId, 1);
}

TEST_F(PictureDialogs, TitleWindowOpenInTheOtherModeComesBackInTheNewOne)
{
    writeIni(u"[RENAMETITLE]\r\nTitleCharReplace=1\r\n[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=0\r\n"_s);
    writeList(SettingsList::BabyTitleChar1List, u"秒杀\r\n"_s);
    TitleRenameDialog *folder = m_dialogs->showTitleRename(TitleRenameDialog::Mode::FolderName);
    EXPECT_EQ(folder->windowTitle(), u"产品描述图片保存文件夹 产品标题 重命名选项"_s);
    EXPECT_TRUE(folder->replaceCheckBox()->isChecked());
    TitleRenameDialog *title = m_dialogs->showTitleRename(TitleRenameDialog::Mode::ProductTitle);
    EXPECT_EQ(title, folder);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->windowTitle(), u"产品标题 关键词过滤设置"_s);
    EXPECT_EQ(title->group(), 33);
    EXPECT_FALSE(title->replaceCheckBox()->isChecked());
    EXPECT_EQ(title->findFrame()->lines(), QStringList{u"秒杀"_s});
    EXPECT_EQ(title->saveButton()->text(), u"&S保 存"_s);
    title->findChild<QPushButton *>(u"helpButton"_s)->click();
    EXPECT_EQ(m_prompter.helpPages, QStringList{u"help/Help.asp#BabyKeywordFilters"_s});
    title->reject();
}

} // namespace

} // namespace rs::test
