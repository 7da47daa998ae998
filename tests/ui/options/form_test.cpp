/*
 * Runs every option dialog kind through the same checks, driven by the Dialogs table that pairs
 * each kind with its window caption and the settings group it reads and writes. Each test walks
 * the whole table against the fixture's OptionDialogs, so a kind is only covered here once it has
 * a row. The checks are these: asking for a kind twice returns the same instance; an unchanged
 * save writes settings.ini and reports success; a settings.ini that cannot be used gives the
 * initialisation or save error but leaves the dialog usable; showing a dialog again re-reads the
 * file; and showOptionDialog reuses one OptionDialogs child per parent.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/optiondialog.h"

#include <QFileInfo>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// What every dialog of the page shares: its caption, the group it reads and writes, and the two failure paths.
struct DialogCase
{
    OptionDialogKind kind;
    // UTF-16 literal, turned into a QString with fromUtf16 before it is compared with
    // windowTitle().
    const char16_t *caption;
    SettingsGroup group;
};

// Seventeen rows, one per kind. Row order is only iteration order, and each failure message
// carries the group number so the failing row can be found.
const DialogCase Dialogs[] = {
    {OptionDialogKind::PriceRule, u"修改价格（淘宝助理基本信息页面)", SettingsGroup::Price},
    {OptionDialogKind::SalePriceRule, u"有销售属性修改价格（淘宝助理销售属性页面)", SettingsGroup::SalePrice},
    {OptionDialogKind::QuantityRule, u"修改数量（淘宝助理基本信息页面)", SettingsGroup::Number},
    {OptionDialogKind::SaleQuantityRule, u"有销售属性修改数量（淘宝助理销售属性页面)", SettingsGroup::SaleNumber},
    {OptionDialogKind::SaleOptions, u"下载销售属性选项", SettingsGroup::SaleOption},
    {OptionDialogKind::MainPictureDownload, u"产品标题图片 下载选项", SettingsGroup::LogoImageFail},
    {OptionDialogKind::MainPictureNaming, u"产品标题图片 命名选项", SettingsGroup::RenameTbi1},
    {OptionDialogKind::DescPictureRange, u"自定义下载图片", SettingsGroup::DownLoadImage},
    {OptionDialogKind::DescPictureSavePath, u"产品描述图片保存设置", SettingsGroup::SaveImage},
    {OptionDialogKind::DescPictureNaming, u"产品描述图片 命名选项", SettingsGroup::RenameImage},
    {OptionDialogKind::DescPictureOther, u"产品描述图片其它选项", SettingsGroup::DescImageOption},
    {OptionDialogKind::DescPictureFail, u"产品描述图片下载失败选项", SettingsGroup::DescImageFail},
    {OptionDialogKind::DescPictureReplace, u"替换产品描述图片链接选项", SettingsGroup::ReplaceOption},
    {OptionDialogKind::DescBatchEdit, u"产品描述批量编辑", SettingsGroup::DescEdit},
    {OptionDialogKind::DescDeletePictures, u"自定义删除图片", SettingsGroup::DeleteImage},
    {OptionDialogKind::DescOther, u"宝贝描述其它选项设置", SettingsGroup::DescOption},
    {OptionDialogKind::CustomFields, u"自定义字段", SettingsGroup::UserDefine},
};

using OptionDialogForm = OptionDialogTest;

TEST_F(OptionDialogForm, EachKindHasItsCaptionAndGroupAndIsCreatedOnce)
{
    for (const DialogCase &c : Dialogs) {
        OptionDialog *dialog = m_dialogs->dialog(c.kind);
        // ASSERT rather than EXPECT, because the lines after it dereference the dialog; it ends
        // the test at the first kind that has no dialog.
        ASSERT_NE(dialog, nullptr) << static_cast<int>(c.group);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(c.caption));
        EXPECT_EQ(dialog->group(), c.group);
        EXPECT_EQ(namedChild<QPushButton>(dialog, u"saveButton"_s)->text(), u"&S保  存"_s);
        // A second lookup must give back the very same pointer, so OptionDialogs keeps one dialog
        // per kind instead of building a new one on each call.
        EXPECT_EQ(m_dialogs->dialog(c.kind), dialog);
    }
}

TEST_F(OptionDialogForm, SavingUnchangedControlsWritesTheGroupAndReportsSuccess)
{
    for (const DialogCase &c : Dialogs) {
        // The prompter is cleared and settings.ini deleted before each row, so the message check
        // and the file-exists check prove what this row's save did, not an earlier row's.
        m_prompter.clear();
        QFile::remove(m_settings->iniPath());
        OptionDialog *dialog = m_dialogs->dialog(c.kind);
        EXPECT_TRUE(dialog->load());
        EXPECT_TRUE(dialog->save()) << static_cast<int>(c.group);
        EXPECT_EQ(m_prompter.texts(), QStringList{u"保存成功！"_s}) << static_cast<int>(c.group);
        EXPECT_TRUE(QFileInfo::exists(m_settings->iniPath())) << static_cast<int>(c.group);
        // A successful save leaves the dialog's result at Accepted.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(OptionDialogForm, UnreadableSettingsShowTheInitialisationErrorAndTheDialogStillOpens)
{
    // settings.ini is broken before any dialog loads, so every load in the loop fails; the save
    // button must still be enabled afterwards.
    breakIni();
    for (const DialogCase &c : Dialogs) {
        m_prompter.clear();
        OptionDialog *dialog = m_dialogs->dialog(c.kind);
        EXPECT_FALSE(dialog->load()) << static_cast<int>(c.group);
        EXPECT_EQ(m_prompter.texts(), QStringList{initError()}) << static_cast<int>(c.group);
        EXPECT_TRUE(namedChild<QPushButton>(dialog, u"saveButton"_s)->isEnabled());
    }
}

TEST_F(OptionDialogForm, UnwritableSettingsShowTheSaveErrorAndClose)
{
    // Every dialog is loaded while the file is still readable, so the failures in the second loop
    // come from save alone.
    for (const DialogCase &c : Dialogs) {
        OptionDialog *dialog = m_dialogs->dialog(c.kind);
        dialog->load();
    }
    breakIni();
    for (const DialogCase &c : Dialogs) {
        m_prompter.clear();
        OptionDialog *dialog = m_dialogs->dialog(c.kind);
        // The result is forced to Rejected first, so the Accepted check below proves that save set
        // it even though it failed.
        dialog->setResult(QDialog::Rejected);
        EXPECT_FALSE(dialog->save()) << static_cast<int>(c.group);
        EXPECT_EQ(m_prompter.texts(), QStringList{saveError()}) << static_cast<int>(c.group);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << static_cast<int>(c.group);
    }
}

TEST_F(OptionDialogForm, ShowingReadsTheFileAgainAndHelpOpensAPage)
{
    // show must re-read the file: the first show sees DeleteFlashLink=1, and after the rewrite the
    // second show of the same dialog sees 0.
    writeIni(u"[DescOption]\r\nDeleteFlashLink=1\r\n"_s);
    OptionDialog *dialog = m_dialogs->show(OptionDialogKind::DescOther);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_settings->values()->descOption.deleteFlashLink);
    dialog->reject();
    writeIni(u"[DescOption]\r\nDeleteFlashLink=0\r\n"_s);
    EXPECT_EQ(m_dialogs->show(OptionDialogKind::DescOther), dialog);
    EXPECT_FALSE(m_settings->values()->descOption.deleteFlashLink);
    // The help button sends its page through the prompter; only the relative "help/" prefix is
    // checked here.
    dialog->findChild<QPushButton *>(u"helpButton"_s)->click();
    ASSERT_EQ(m_prompter.helpPages.size(), 1);
    EXPECT_TRUE(m_prompter.helpPages.constFirst().startsWith(u"help/"_s));
    dialog->reject();
}

TEST_F(OptionDialogForm, TheFreeFunctionKeepsOneSetOfDialogsPerParent)
{
    // Two calls with the same parent must leave exactly one OptionDialogs and one dialog under it,
    // so the free function reuses the set it already created for that parent.
    QWidget parent;
    showOptionDialog(OptionDialogKind::DescOther, *m_settings, m_prompter, &parent);
    showOptionDialog(OptionDialogKind::DescOther, *m_settings, m_prompter, &parent);
    EXPECT_EQ(parent.findChildren<OptionDialogs *>().size(), 1);
    EXPECT_EQ(parent.findChildren<OptionDialog *>().size(), 1);
}

} // namespace

} // namespace rs::test
