/*
 * Tests for the description picture option dialogs: the download and delete range forms, the save
 * path, image replacement, download failure and other picture options. One range dialog class
 * serves both range forms, and each is driven by a table case naming its ini prefix, key prefix,
 * filter list and settings group. The save path tests use a fixture that replaces the folder
 * chooser with a function that records where browsing started and returns a folder set by the
 * test. Each test stores settings, opens a dialog, checks which controls are enabled, visible or
 * filled, saves, and reads the settings group back.
 */
#include "namedchild.h"
#include "optionsfixture.h"

#include "ui/options/descpicturefaildialog.h"
#include "ui/options/descpictureotherdialog.h"
#include "ui/options/descpicturereplacedialog.h"
#include "ui/options/descpicturesavedialog.h"
#include "ui/options/filterframe.h"
#include "ui/options/imagerangedialog.h"
#include "ui/options/numberlineedit.h"
#include "ui/options/titlerenamedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

using DescPictureDialogs = OptionDialogTest;

// The download range and the custom deletion share their form; the deletion adds its switch.
TEST_F(DescPictureDialogs, RangeFormsLoadAndSaveTheirThreeSectionsAndList)
{
    // One range form per case. `prefix` names the ini sections, such as "[DeleteImageRange]", and
    // `keyPrefix` starts the range keys, such as "DelImageKeyWord".
    struct Case
    {
        OptionDialogKind kind;
        const char16_t *prefix;    // DownLoadImage / DeleteImage
        const char16_t *keyPrefix; // DL / Del
        SettingsList list;
        SettingsGroup group;
    };
    const Case cases[] = {
        {OptionDialogKind::DescPictureRange, u"DownLoadImage", u"DL", SettingsList::ImageFilterList,
         SettingsGroup::DownLoadImage},
        {OptionDialogKind::DescDeletePictures, u"DeleteImage", u"Del", SettingsList::ImageDeleteList,
         SettingsGroup::DeleteImage},
    };
    for (const Case &c : cases) {
        const QString p = QString::fromUtf16(c.prefix);
        const QString k = QString::fromUtf16(c.keyPrefix);
        // `arg(p, k)` fills %1 with the section prefix and %2 with the key prefix.
        // DeleteImageOpen=1 is written for both forms, but only the deletion form is checked for
        // it.
        writeIni(u"[%1Range]\r\nDeleteImageOpen=1\r\n%2ImageKeyWord=2\r\n%2ImageAli=1\r\n%2ImageLink=2\r\n"
                 u"%2ImageBNum=4\r\n[%1Type]\r\ngif=0\r\nnone=0\r\n[%1Property]\r\nbackground=0\r\n"_s.arg(p, k));
        writeList(c.list, u"cbu01\r\n"_s);
        auto *dialog = shown<ImageRangeDialog>(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"keyWordComboBox"_s)->currentText(), u"不包含输入框关键词的图片"_s);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"aliComboBox"_s)->currentText(), u"阿里和淘宝空间的图片"_s);
        EXPECT_EQ(namedChild<QComboBox>(dialog, u"linkComboBox"_s)->currentText(), u"不带跳转链接的图片"_s);
        // Type check box indexes follow the keys: 0 is jpg, 2 is gif and 5 is none. gif=0 and
        // none=0 leave 2 and 5 unchecked, while 0, which is not stored, starts checked.
        EXPECT_FALSE(dialog->typeCheckBox(2)->isChecked());
        EXPECT_FALSE(dialog->typeCheckBox(5)->isChecked());
        EXPECT_TRUE(dialog->typeCheckBox(0)->isChecked());
        EXPECT_FALSE(namedChild<QCheckBox>(dialog, u"backgroundCheckBox"_s)->isChecked());
        EXPECT_TRUE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());
        EXPECT_EQ(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->lines(), QStringList{u"cbu01"_s});

        // Keyword index 0 disables the filter list; index 1 enables it again before the list lines
        // are replaced.
        namedChild<QComboBox>(dialog, u"keyWordComboBox"_s)->setCurrentIndex(0);
        EXPECT_FALSE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());
        namedChild<QComboBox>(dialog, u"keyWordComboBox"_s)->setCurrentIndex(1);
        namedChild<QComboBox>(dialog, u"aliComboBox"_s)->setCurrentIndex(3);
        dialog->typeCheckBox(0)->setChecked(false);
        dialog->typeCheckBox(5)->setChecked(true);
        namedChild<QCheckBox>(dialog, u"srcCheckBox"_s)->setChecked(false);
        namedChild<FilterFrame>(dialog, u"filterFrame"_s)->setLines({u"taobaocdn"_s, u"img"_s});
        ASSERT_TRUE(dialog->save());
        const auto back = readBack(c.group);
        const bool download = c.group == SettingsGroup::DownLoadImage;
        const ImageRange &range = download ? back->downLoadImageRange : back->deleteImageRange;
        const ImageTypes &types = download ? back->downLoadImageType : back->deleteImageType;
        const ImageProperties &properties = download ? back->downLoadImageProperty : back->deleteImageProperty;
        EXPECT_EQ(range.keyWord, 1);
        EXPECT_EQ(range.ali, 3);
        EXPECT_EQ(range.link, 2);
        // bNum has no control in the test, so the stored 4 must survive the save.
        EXPECT_EQ(range.bNum, 4);
        EXPECT_FALSE(types.jpg);
        EXPECT_FALSE(types.gif);
        EXPECT_TRUE(types.none);
        EXPECT_FALSE(properties.src);
        EXPECT_FALSE(properties.background);
        EXPECT_EQ(listBack(c.list), (QStringList{u"taobaocdn"_s, u"img"_s}));
        if (!download) {
            EXPECT_TRUE(range.open);
        }
    }
}

TEST_F(DescPictureDialogs, DeletionSwitchEnablesEveryOtherControl)
{
    auto *dialog = shown<ImageRangeDialog>(OptionDialogKind::DescDeletePictures);
    ASSERT_NE(namedChild<QCheckBox>(dialog, u"openCheckBox"_s), nullptr);
    // Uses findChild directly, because `namedChild` would throw on the missing box; the download
    // form must have no switch.
    EXPECT_EQ(m_dialogs->dialog(OptionDialogKind::DescPictureRange)->findChild<QCheckBox *>(u"openCheckBox"_s),
              nullptr);
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, u"openCheckBox"_s)->isChecked());
    // Keyword index 1 would normally enable the filter list, so its staying disabled shows that
    // the switch alone disables these controls.
    namedChild<QComboBox>(dialog, u"keyWordComboBox"_s)->setCurrentIndex(1);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             namedChild<QComboBox>(dialog, u"keyWordComboBox"_s), namedChild<QComboBox>(dialog, u"aliComboBox"_s),
             dialog->typeCheckBox(3), namedChild<QCheckBox>(dialog, u"srcCheckBox"_s),
             namedChild<FilterFrame>(dialog, u"filterFrame"_s)})
        EXPECT_FALSE(widget->isEnabled());
    namedChild<QCheckBox>(dialog, u"openCheckBox"_s)->setChecked(true);
    EXPECT_TRUE(namedChild<QComboBox>(dialog, u"linkComboBox"_s)->isEnabled());
    EXPECT_TRUE(namedChild<FilterFrame>(dialog, u"filterFrame"_s)->isEnabled());
    ASSERT_TRUE(dialog->save());
    EXPECT_TRUE(readBack(SettingsGroup::DeleteImage)->deleteImageRange.open);
}

// Opens the save path dialog after installing a folder chooser. The chooser records the start
// folder it was given and returns `m_chosenFolder`, so a test must set that field before clicking
// browse.
class SavePathDialog : public OptionDialogTest
{
protected:
    DescPictureSaveDialog *open()
    {
        m_dialogs->setFolderChooser([this](QWidget *, const QString &start) {
            m_browseStart = start;
            return m_chosenFolder;
        });
        return shown<DescPictureSaveDialog>(OptionDialogKind::DescPictureSavePath);
    }
    // The folder the fake chooser returns.
    QString m_chosenFolder;
    // The start folder the dialog last passed to the chooser.
    QString m_browseStart;
};

TEST_F(SavePathDialog, LoadsPreviewsAndSavesTheFolderRules)
{
    const QString base = m_dir.filePath(u"图片"_s);
    writeIni(u"[SAVEIMAGE]\r\nDescImagePathAsCSV=0\r\nDescImagePath=%1\r\nDescImagefolderSelect=3\r\n"
             u"DescImagefolder=mine\r\nImageSubfolder=1\r\n"_s.arg(base));
    DescPictureSaveDialog *dialog = open();
    EXPECT_EQ(namedChild<QLineEdit>(dialog, u"pathLineEdit"_s)->text(), base);
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, u"followSaveFileCheckBox"_s)->isChecked());
    EXPECT_TRUE(namedChild<QLineEdit>(dialog, u"folderNameLineEdit"_s)->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(dialog, u"titleRenameButton"_s)->isEnabled());
    // The preview is the base path, then the folder part, then the subfolder part. Folder choice 3
    // uses the typed name, so "mine" with subfolder 1 gives base + "/mine/<产品编号>".
    EXPECT_EQ(namedChild<QLineEdit>(dialog, u"previewLineEdit"_s)->text(), base + u"/mine/<产品编号>"_s);

    struct Preview
    {
        int folder, subfolder;
        QString tail;
    };
    // Folder 4 with subfolder 3 adds nothing, so the preview is the base path alone. The folder
    // name edit is enabled only for folder 3, and the title rename button only for subfolder 0.
    for (const Preview &p :
         {Preview{0, 0, u"/<随机码文件夹>/<产品标题>"_s}, Preview{1, 2, u"/<CSV文件名>/<随机码文件夹>"_s},
          Preview{2, 3, u"/<CSV文件名>_描述图片"_s}, Preview{4, 3, QString()}, Preview{4, 1, u"/<产品编号>"_s}}) {
        namedChild<QComboBox>(dialog, u"folderComboBox"_s)->setCurrentIndex(p.folder);
        namedChild<QComboBox>(dialog, u"subfolderComboBox"_s)->setCurrentIndex(p.subfolder);
        EXPECT_EQ(namedChild<QLineEdit>(dialog, u"previewLineEdit"_s)->text(), base + p.tail)
            << p.folder << p.subfolder;
        EXPECT_EQ(namedChild<QLineEdit>(dialog, u"folderNameLineEdit"_s)->isEnabled(), p.folder == 3);
        EXPECT_EQ(namedChild<QPushButton>(dialog, u"titleRenameButton"_s)->isEnabled(), p.subfolder == 0);
    }

    m_chosenFolder = m_dir.filePath(u"other"_s);
    namedChild<QPushButton>(dialog, u"browseButton"_s)->click();
    // Browsing starts from the path currently in the edit, and the returned folder replaces it.
    EXPECT_EQ(m_browseStart, base);
    EXPECT_EQ(namedChild<QLineEdit>(dialog, u"pathLineEdit"_s)->text(), m_chosenFolder);
    namedChild<QCheckBox>(dialog, u"followSaveFileCheckBox"_s)->setChecked(true);
    namedChild<QComboBox>(dialog, u"folderComboBox"_s)->setCurrentIndex(3);
    // The name is typed with spaces at both ends, and it is expected to be saved trimmed.
    namedChild<QLineEdit>(dialog, u"folderNameLineEdit"_s)->setText(u" 描述 "_s);
    namedChild<QComboBox>(dialog, u"subfolderComboBox"_s)->setCurrentIndex(0);
    ASSERT_TRUE(dialog->save());
    const SaveImage back = readBack(SettingsGroup::SaveImage)->saveImage;
    EXPECT_EQ(back.descImagePath, m_chosenFolder);
    EXPECT_TRUE(back.descImagePathAsCsv);
    EXPECT_EQ(back.descImageFolderSelect, 3);
    EXPECT_EQ(back.descImageFolder, u"描述"_s);
    EXPECT_EQ(back.imageSubfolder, 0);
}

TEST_F(SavePathDialog, AnInvalidPathIsReportedWhenTheFieldIsLeftAndIsNeverSaved)
{
    const QString message =
        u"保存路径不合法，请重新输入！\r\n保存路径可直接填入，也可以点击“保存”后面的“浏览”选择保存位置。\r\n\r\n"
        u"提示：保存路径一般形如：d:\\xxx\\xxx\\xxx.csv，其中xxx里面不能包含下面字符之一:\\ / * ? \" : < > | 和 前后带空格。"_s;
    DescPictureSaveDialog *dialog = open();
    // Each bad path is a relative path, an empty field, or one containing * or ?. Leaving the
    // field must report the error once with the system error kind and the dialog's caption.
    for (const QString &bad : {u"relative/path"_s, QString(), u"/tmp/a*b"_s, u"/tmp/x?"_s}) {
        m_prompter.clear();
        namedChild<QLineEdit>(dialog, u"pathLineEdit"_s)->setText(bad);
        // A focus-out event is sent directly, so the check runs without the dialog having real
        // focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(namedChild<QLineEdit>(dialog, u"pathLineEdit"_s), &leave);
        ASSERT_EQ(m_prompter.shown.size(), 1) << bad.toStdString();
        EXPECT_EQ(m_prompter.shown.constFirst().kind, u"systemError"_s);
        EXPECT_EQ(m_prompter.shown.constFirst().text, message);
        EXPECT_EQ(m_prompter.shown.constFirst().caption, u"产品描述图片保存设置"_s);

        m_prompter.clear();
        EXPECT_FALSE(dialog->save());
        EXPECT_EQ(m_prompter.texts(), QStringList{message});
        // A failed save shows the same message and must not create the settings file.
        EXPECT_FALSE(QFile::exists(m_settings->iniPath()));
    }
    m_prompter.clear();
    // An existing absolute directory passes `checkPath` without any prompt.
    namedChild<QLineEdit>(dialog, u"pathLineEdit"_s)->setText(m_dir.path());
    EXPECT_TRUE(dialog->checkPath());
    EXPECT_TRUE(m_prompter.shown.isEmpty());
}

TEST_F(SavePathDialog, TitleRenameButtonOpensTheFolderNameMode)
{
    DescPictureSaveDialog *dialog = open();
    // The rename button is enabled only for subfolder 0, so that index is chosen before the click.
    namedChild<QComboBox>(dialog, u"subfolderComboBox"_s)->setCurrentIndex(0);
    namedChild<QPushButton>(dialog, u"titleRenameButton"_s)->click();
    auto *rename = qobject_cast<TitleRenameDialog *>(m_dialogs->dialog(OptionDialogs::Extra::TitleRename));
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(rename->mode(), TitleRenameDialog::Mode::FolderName);
    EXPECT_EQ(rename->windowTitle(), u"产品描述图片保存文件夹 产品标题 重命名选项"_s);
    rename->reject();
}

TEST_F(DescPictureDialogs, ReplaceOptionsEnableTheAddressOnlyForTheWebFolderAndEndItWithASlash)
{
    // ReplaceType=1 selects the web folder, and the stored address has no final slash.
    writeIni(u"[ReplaceOption]\r\nReplaceType=1\r\nReplaceAddr=http://img.example.org/shop\r\n"_s);
    auto *dialog = shown<DescPictureReplaceDialog>(OptionDialogKind::DescPictureReplace);
    EXPECT_TRUE(namedChild<QRadioButton>(dialog, u"webRadioButton"_s)->isChecked());
    EXPECT_TRUE(namedChild<QLineEdit>(dialog, u"addressLineEdit"_s)->isEnabled());
    EXPECT_TRUE(
        namedChild<QLineEdit>(dialog, u"previewLineEdit"_s)->text().startsWith(u"http://img.example.org/shop/"_s));
    // Leaving the address field adds the missing "/".
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(namedChild<QLineEdit>(dialog, u"addressLineEdit"_s), &leave);
    EXPECT_EQ(namedChild<QLineEdit>(dialog, u"addressLineEdit"_s)->text(), u"http://img.example.org/shop/"_s);
    namedChild<QLineEdit>(dialog, u"addressLineEdit"_s)->setText(u"http://cdn.example.org/x"_s);
    // Choosing the local folder disables the address, yet saving still adds the slash to the typed
    // address, giving ".../x/".
    namedChild<QRadioButton>(dialog, u"localRadioButton"_s)->setChecked(true);
    EXPECT_FALSE(namedChild<QLineEdit>(dialog, u"addressLineEdit"_s)->isEnabled());
    ASSERT_TRUE(dialog->save());
    const ReplaceOption back = readBack(SettingsGroup::ReplaceOption)->replaceOption;
    EXPECT_EQ(back.replaceType, 0);
    EXPECT_EQ(back.replaceAddr, u"http://cdn.example.org/x/"_s);
}

TEST_F(DescPictureDialogs, FailOptionsShowTheSettingsOfTheChosenModeOnly)
{
    writeIni(u"[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=6\r\nDeleteHtml=0\r\nTryRepeatTimes=2\r\n"
             u"TryDeleteHtml=1\r\n"_s);
    auto *dialog = shown<DescPictureFailDialog>(OptionDialogKind::DescPictureFail);
    // FailDownLoad=0 checks the mode 0 radio button, and RepeatTimes=6 fills its retry count.
    EXPECT_TRUE(namedChild<QRadioButton>(dialog, u"mode0RadioButton"_s)->isChecked());
    EXPECT_EQ(namedChild<NumberLineEdit>(dialog, u"repeatLineEdit"_s)->text(), u"6"_s);
    // Each mode shows only its own settings panel. isVisibleTo is used so the checks work whether
    // or not the dialog window itself is on screen.
    for (int mode = 0; mode < 4; ++mode) {
        namedChild<QRadioButton>(dialog, u"mode%1RadioButton"_s.arg(mode))->setChecked(true);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(dialog->modeSettings(other)->isHidden(), other != mode) << mode << other;
    }
    // The loop ends on mode 3, so mode 0's repeat edit is hidden and mode 3's check box is shown.
    EXPECT_FALSE(namedChild<NumberLineEdit>(dialog, u"repeatLineEdit"_s)->isVisibleTo(dialog));
    EXPECT_TRUE(namedChild<QCheckBox>(dialog, u"tryDeleteHtmlCheckBox"_s)->isVisibleTo(dialog));
    namedChild<QRadioButton>(dialog, u"mode2RadioButton"_s)->setChecked(true);
    EXPECT_TRUE(namedChild<QCheckBox>(dialog, u"deleteHtmlCheckBox"_s)->isVisibleTo(dialog));
    namedChild<QCheckBox>(dialog, u"deleteHtmlCheckBox"_s)->setChecked(true);
    // An emptied retry count goes back to "1". The saved value is 1 even though 2 was stored.
    namedChild<NumberLineEdit>(dialog, u"tryRepeatLineEdit"_s)->setText(QString());
    EXPECT_EQ(namedChild<NumberLineEdit>(dialog, u"tryRepeatLineEdit"_s)->text(), u"1"_s);
    ASSERT_TRUE(dialog->save());
    const DescImageFail back = readBack(SettingsGroup::DescImageFail)->descImageFail;
    EXPECT_EQ(back.failDownLoad, 2);
    EXPECT_EQ(back.repeatTimes, 6);
    EXPECT_TRUE(back.deleteHtml);
    EXPECT_EQ(back.tryRepeatTimes, 1);
}

TEST_F(DescPictureDialogs, OtherOptionsEnableEachCopyRangeWithItsSwitch)
{
    // CopySaleImage=1 enables its range combo. CopySaleImageRange=1 selects the second entry, and
    // the title range stays disabled because its switch is not stored.
    writeIni(u"[DESCIMAGEOPTION]\r\nNoRepeatImage=0\r\nCopySaleImage=1\r\nCopySaleImageRange=1\r\n"_s);
    auto *dialog = shown<DescPictureOtherDialog>(OptionDialogKind::DescPictureOther);
    EXPECT_FALSE(namedChild<QCheckBox>(dialog, u"noRepeatCheckBox"_s)->isChecked());
    EXPECT_FALSE(namedChild<QComboBox>(dialog, u"copyTitleRangeComboBox"_s)->isEnabled());
    EXPECT_TRUE(namedChild<QComboBox>(dialog, u"copySaleRangeComboBox"_s)->isEnabled());
    EXPECT_EQ(namedChild<QComboBox>(dialog, u"copySaleRangeComboBox"_s)->currentText(), u"只下载第一张图片"_s);
    namedChild<QCheckBox>(dialog, u"copyTitleCheckBox"_s)->setChecked(true);
    EXPECT_TRUE(namedChild<QComboBox>(dialog, u"copyTitleRangeComboBox"_s)->isEnabled());
    namedChild<QComboBox>(dialog, u"copyTitleRangeComboBox"_s)->setCurrentIndex(1);
    namedChild<QCheckBox>(dialog, u"copySaleCheckBox"_s)->setChecked(false);
    EXPECT_FALSE(namedChild<QComboBox>(dialog, u"copySaleRangeComboBox"_s)->isEnabled());
    ASSERT_TRUE(dialog->save());
    const DescImageOption back = readBack(SettingsGroup::DescImageOption)->descImageOption;
    EXPECT_FALSE(back.noRepeatImage);
    EXPECT_TRUE(back.copyTitleImage);
    EXPECT_EQ(back.copyTitleImageRange, 1);
    EXPECT_FALSE(back.copySaleImage);
    // Turning the sale switch off disables its combo, but its range still saves as 1.
    EXPECT_EQ(back.copySaleImageRange, 1);
}

} // namespace

} // namespace rs::test
