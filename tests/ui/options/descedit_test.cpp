/*
 * Tests for the batch description edit dialog and the description options dialog. The batch dialog
 * keeps a mode combo box and a tab page in step, and each page has text editors bound to settings
 * lists. Its option check boxes are found by a key prefix and suffix. The tests store ini keys and
 * list files, open each dialog, change controls, save, and read the group, lists and raw file
 * bytes back. One test also needs real keyboard focus to check where placeholders are inserted.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/descbatcheditdialog.h"
#include "ui/options/descotherdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

using DescEditDialogs = OptionDialogTest;

TEST_F(DescEditDialogs, BatchEditLoadsModeOptionsAndSnippetsAndSavesThemBack)
{
    // DescEditMode=2 selects page 2. An option key is the group prefix followed by the suffix that
    // `optionCheckBox` takes, so QSTZYM is the pair ("QSTZ", "YM").
    writeIni(u"[DESCEDIT]\r\nDescEditMode=2\r\nQSTZYM=1\r\nJSTZHH=1\r\nPTKG=1\r\n"_s);
    writeList(SettingsList::TZ1ReplaceList, u"<div>\r\n<p>\r\n"_s);
    auto *dialog = shown<DescBatchEditDialog>(OptionDialogKind::DescBatchEdit);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"modeComboBox"_s)->currentText(), u"特征替换"_s);
    EXPECT_EQ(namedChild<QTabWidget>(dialog, u"pageTabWidget"_s)->currentIndex(), 2);
    // The list file holds one entry per CRLF line, and the editor shows the entries joined with
    // "\n", with no final newline.
    EXPECT_EQ(dialog->editor(SettingsList::TZ1ReplaceList)->toPlainText(), u"<div>\n<p>"_s);
    EXPECT_TRUE(dialog->optionCheckBox(u"QSTZ"_s, u"YM"_s)->isChecked());
    EXPECT_TRUE(dialog->optionCheckBox(u"JSTZ"_s, u"HH"_s)->isChecked());
    EXPECT_TRUE(dialog->optionCheckBox(u"PT"_s, u"KG"_s)->isChecked());
    // The plain replacement keeps no keyword text of its own.
    EXPECT_EQ(dialog->optionCheckBox(u"PT"_s, u"YM"_s), nullptr);

    // Changing the tab changes the mode combo too; the next test checks the other direction, from
    // combo to tab.
    namedChild<QTabWidget>(dialog, u"pageTabWidget"_s)->setCurrentIndex(6);
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"modeComboBox"_s)->currentText(), u"正则替换"_s);
    dialog->editor(SettingsList::ZZ1ReplaceList)->setPlainText(u"<img(.*?)>"_s);
    dialog->editor(SettingsList::ZZ2ReplaceList)->setPlainText(u"<p>$1</p>\n<br>"_s);
    dialog->optionCheckBox(u"Del2"_s, u"DXX"_s)->setChecked(true);
    dialog->optionCheckBox(u"QSTZ"_s, u"YM"_s)->setChecked(false);
    ASSERT_TRUE(dialog->save());
    const DescEdit back = readBack(SettingsGroup::DescEdit)->descEdit;
    EXPECT_EQ(back.descEditMode, 6);
    EXPECT_TRUE(back.del2.dxx);
    EXPECT_FALSE(back.qstz.ym);
    EXPECT_TRUE(back.jstz.hh);
    // Each editor line is saved as one list entry, and the file is written with a CRLF after every
    // entry, including the last.
    EXPECT_EQ(listBack(SettingsList::ZZ2ReplaceList), (QStringList{u"<p>$1</p>"_s, u"<br>"_s}));
    EXPECT_EQ(fileBytes(u"ZZ2ReplaceList.txt"_s), "<p>$1</p>\r\n<br>\r\n"_ba);
    // A list whose editor was not touched must be written back unchanged.
    EXPECT_EQ(listBack(SettingsList::TZ1ReplaceList), (QStringList{u"<div>"_s, u"<p>"_s}));
}

TEST_F(DescEditDialogs, ChoosingAModeShowsItsPageAndResetEmptiesOnlyThatPage)
{
    auto *dialog = shown<DescBatchEditDialog>(OptionDialogKind::DescBatchEdit);
    namedChild<QComboBox>(dialog, u"modeComboBox"_s)->setCurrentIndex(3);
    EXPECT_EQ(namedChild<QTabWidget>(dialog, u"pageTabWidget"_s)->currentIndex(), 3);
    dialog->editor(SettingsList::DelContent1List)->setPlainText(u"head"_s);
    dialog->editor(SettingsList::DelContent2List)->setPlainText(u"tail"_s);
    dialog->editor(SettingsList::NewContentList)->setPlainText(u"new"_s);
    // Reset clears only the editors on the current page (3), so NewContentList on another page
    // keeps its text.
    namedChild<QPushButton>(dialog, u"resetButton"_s)->click();
    EXPECT_TRUE(dialog->editor(SettingsList::DelContent1List)->toPlainText().isEmpty());
    EXPECT_TRUE(dialog->editor(SettingsList::DelContent2List)->toPlainText().isEmpty());
    EXPECT_EQ(dialog->editor(SettingsList::NewContentList)->toPlainText(), u"new"_s);
}

TEST_F(DescEditDialogs, PlaceholdersGoToTheCaretOfTheFocusedEditor)
{
    auto *dialog = shown<DescBatchEditDialog>(OptionDialogKind::DescBatchEdit);
    dialog->show();
    dialog->activateWindow();
    // Mode 4 shows the page with the AddContent editors. The caret is placed at 3, right after
    // "<p>", so the insert lands between the tags.
    namedChild<QComboBox>(dialog, u"modeComboBox"_s)->setCurrentIndex(4);
    QPlainTextEdit *tail = dialog->editor(SettingsList::AddContent2List);
    tail->setPlainText(u"<p></p>"_s);
    tail->setFocus();
    QTextCursor cursor = tail->textCursor();
    cursor.setPosition(3);
    tail->setTextCursor(cursor);
    // Focus comes from the window system and can arrive late, so the test waits up to ten seconds
    // for it before inserting.
    ASSERT_TRUE(QTest::qWaitFor([tail] { return tail->hasFocus(); }, 10000));
    // The placeholder goes to the focused editor only; the other editor on the page stays empty.
    dialog->insertPlaceholder(u"【产品标题】"_s);
    EXPECT_EQ(tail->toPlainText(), u"<p>【产品标题】</p>"_s);
    EXPECT_TRUE(dialog->editor(SettingsList::AddContent1List)->toPlainText().isEmpty());
    dialog->reject();
}

TEST_F(DescEditDialogs, DescriptionOptionsLoadAndSaveTheirFourSwitches)
{
    writeIni(u"[DescOption]\r\nDeleteImageLink=1\r\nDescDefineModule=0\r\n"_s);
    auto *dialog = shown<DescOtherDialog>(OptionDialogKind::DescOther);
    // Switch indexes map to the saved fields in this order: 0 image links, 1 flash links, 2 wang
    // links, 3 the define module. Only DeleteImageLink=1 is stored, so only switch 0 starts
    // checked.
    const bool loaded[] = {true, false, false, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->switchCheckBox(i)->isChecked(), loaded[i]) << i;
    dialog->switchCheckBox(0)->setChecked(false);
    dialog->switchCheckBox(2)->setChecked(true);
    dialog->switchCheckBox(3)->setChecked(true);
    ASSERT_TRUE(dialog->save());
    const DescOption back = readBack(SettingsGroup::DescOption)->descOption;
    EXPECT_FALSE(back.deleteImageLink);
    EXPECT_FALSE(back.deleteFlashLink);
    EXPECT_TRUE(back.deleteWangLink);
    EXPECT_TRUE(back.descDefineModule);
}

} // namespace

} // namespace rs::test
