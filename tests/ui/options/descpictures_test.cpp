#include "optionsfixture.h"

#include "ui/options/descpicturefaildialog.h"
#include "ui/options/descpictureotherdialog.h"
#include "ui/options/descpicturereplacedialog.h"
#include "ui/options/descpicturesavedialog.h"
#include "ui/options/imagerangedialog.h"
#include "ui/options/titlerenamedialog.h"
#include "ui/settings/filterframe.h"
#include "ui/settings/numberlineedit.h"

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
    struct Case
    {
        OptionDialogKind kind;
        const char16_t *prefix;    // DownLoadImage / DeleteImage
        const char16_t *keyPrefix; // DL / Del
        SettingsList list;
        int group;
    };
    const Case cases[] = {
        {OptionDialogKind::DescPictureRange, u"DownLoadImage", u"DL", SettingsList::ImageFilterList, 6},
        {OptionDialogKind::DescDeletePictures, u"DeleteImage", u"Del", SettingsList::ImageDeleteList, 7},
    };
    for (const Case &c : cases) {
        const QString p = QString::fromUtf16(c.prefix);
        const QString k = QString::fromUtf16(c.keyPrefix);
        writeIni(u"[%1Range]\r\nDeleteImageOpen=1\r\n%2ImageKeyWord=2\r\n%2ImageAli=1\r\n%2ImageLink=2\r\n"
                 u"%2ImageBNum=4\r\n[%1Type]\r\ngif=0\r\nnone=0\r\n[%1Property]\r\nbackground=0\r\n"_s.arg(p, k));
        writeList(c.list, u"cbu01\r\n"_s);
        auto *dialog = shown<ImageRangeDialog>(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->keyWordComboBox()->currentText(), u"不包含输入框关键词的图片"_s);
        EXPECT_EQ(dialog->aliComboBox()->currentText(), u"阿里和淘宝空间的图片"_s);
        EXPECT_EQ(dialog->linkComboBox()->currentText(), u"不带跳转链接的图片"_s);
        EXPECT_FALSE(dialog->typeCheckBox(2)->isChecked());
        EXPECT_FALSE(dialog->typeCheckBox(5)->isChecked());
        EXPECT_TRUE(dialog->typeCheckBox(0)->isChecked());
        EXPECT_FALSE(dialog->backgroundCheckBox()->isChecked());
        EXPECT_TRUE(dialog->filterFrame()->isEnabled());
        EXPECT_EQ(dialog->filterFrame()->lines(), QStringList{u"cbu01"_s});

        dialog->keyWordComboBox()->setCurrentIndex(0);
        EXPECT_FALSE(dialog->filterFrame()->isEnabled());
        dialog->keyWordComboBox()->setCurrentIndex(1);
        dialog->aliComboBox()->setCurrentIndex(3);
        dialog->typeCheckBox(0)->setChecked(false);
        dialog->typeCheckBox(5)->setChecked(true);
        dialog->srcCheckBox()->setChecked(false);
        dialog->filterFrame()->setLines({u"taobaocdn"_s, u"img"_s});
        ASSERT_TRUE(dialog->save());
        const auto back = readBack(c.group);
        const bool download = c.group == 6;
        const ImageRange &range = download ? back->downLoadImageRange : back->deleteImageRange;
        const ImageTypes &types = download ? back->downLoadImageType : back->deleteImageType;
        const ImageProperties &properties = download ? back->downLoadImageProperty : back->deleteImageProperty;
        EXPECT_EQ(range.keyWord, 1);
        EXPECT_EQ(range.ali, 3);
        EXPECT_EQ(range.link, 2);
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
    ASSERT_NE(dialog->openCheckBox(), nullptr);
    EXPECT_EQ(m_dialogs->dialog(OptionDialogKind::DescPictureRange)->findChild<QCheckBox *>(u"openCheckBox"_s),
              nullptr);
    EXPECT_FALSE(dialog->openCheckBox()->isChecked());
    dialog->keyWordComboBox()->setCurrentIndex(1);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{dialog->keyWordComboBox(), dialog->aliComboBox(), dialog->typeCheckBox(3),
                                          dialog->srcCheckBox(), dialog->filterFrame()})
        EXPECT_FALSE(widget->isEnabled());
    dialog->openCheckBox()->setChecked(true);
    EXPECT_TRUE(dialog->linkComboBox()->isEnabled());
    EXPECT_TRUE(dialog->filterFrame()->isEnabled());
    ASSERT_TRUE(dialog->save());
    EXPECT_TRUE(readBack(7)->deleteImageRange.open);
}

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
    QString m_chosenFolder;
    QString m_browseStart;
};

TEST_F(SavePathDialog, LoadsPreviewsAndSavesTheFolderRules)
{
    const QString base = m_dir.filePath(u"图片"_s);
    writeIni(u"[SAVEIMAGE]\r\nDescImagePathAsCSV=0\r\nDescImagePath=%1\r\nDescImagefolderSelect=3\r\n"
             u"DescImagefolder=mine\r\nImageSubfolder=1\r\n"_s.arg(base));
    DescPictureSaveDialog *dialog = open();
    EXPECT_EQ(dialog->pathLineEdit()->text(), base);
    EXPECT_FALSE(dialog->followSaveFileCheckBox()->isChecked());
    EXPECT_TRUE(dialog->folderNameLineEdit()->isEnabled());
    EXPECT_FALSE(dialog->titleRenameButton()->isEnabled());
    EXPECT_EQ(dialog->previewLineEdit()->text(), base + u"/mine/<产品编号>"_s);

    struct Preview
    {
        int folder, subfolder;
        QString tail;
    };
    for (const Preview &p :
         {Preview{0, 0, u"/<随机码文件夹>/<产品标题>"_s}, Preview{1, 2, u"/<CSV文件名>/<随机码文件夹>"_s},
          Preview{2, 3, u"/<CSV文件名>_描述图片"_s}, Preview{4, 3, QString()}, Preview{4, 1, u"/<产品编号>"_s}}) {
        dialog->folderComboBox()->setCurrentIndex(p.folder);
        dialog->subfolderComboBox()->setCurrentIndex(p.subfolder);
        EXPECT_EQ(dialog->previewLineEdit()->text(), base + p.tail) << p.folder << p.subfolder;
        EXPECT_EQ(dialog->folderNameLineEdit()->isEnabled(), p.folder == 3);
        EXPECT_EQ(dialog->titleRenameButton()->isEnabled(), p.subfolder == 0);
    }

    m_chosenFolder = m_dir.filePath(u"other"_s);
    dialog->browseButton()->click();
    EXPECT_EQ(m_browseStart, base);
    EXPECT_EQ(dialog->pathLineEdit()->text(), m_chosenFolder);
    dialog->followSaveFileCheckBox()->setChecked(true);
    dialog->folderComboBox()->setCurrentIndex(3);
    dialog->folderNameLineEdit()->setText(u" 描述 "_s);
    dialog->subfolderComboBox()->setCurrentIndex(0);
    ASSERT_TRUE(dialog->save());
    const SaveImage back = readBack(5)->saveImage;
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
    for (const QString &bad : {u"relative/path"_s, QString(), u"/tmp/a*b"_s, u"/tmp/x?"_s}) {
        m_prompter.clear();
        dialog->pathLineEdit()->setText(bad);
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dialog->pathLineEdit(), &leave);
        ASSERT_EQ(m_prompter.shown.size(), 1) << bad.toStdString();
        EXPECT_EQ(m_prompter.shown.constFirst().kind, u"systemError"_s);
        EXPECT_EQ(m_prompter.shown.constFirst().text, message);
        EXPECT_EQ(m_prompter.shown.constFirst().caption, u"产品描述图片保存设置"_s);

        m_prompter.clear();
        EXPECT_FALSE(dialog->save());
        EXPECT_EQ(m_prompter.texts(), QStringList{message});
        EXPECT_FALSE(QFile::exists(m_settings->iniPath()));
    }
    m_prompter.clear();
    dialog->pathLineEdit()->setText(m_dir.path());
    EXPECT_TRUE(dialog->checkPath());
    EXPECT_TRUE(m_prompter.shown.isEmpty());
}

TEST_F(SavePathDialog, TitleRenameButtonOpensTheFolderNameMode)
{
    DescPictureSaveDialog *dialog = open();
    dialog->subfolderComboBox()->setCurrentIndex(0);
    dialog->titleRenameButton()->click();
    auto *rename = qobject_cast<TitleRenameDialog *>(m_dialogs->dialog(OptionDialogs::Extra::TitleRename));
    ASSERT_NE(rename, nullptr);
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(rename->mode(), TitleRenameDialog::Mode::FolderName);
    EXPECT_EQ(rename->windowTitle(), u"产品描述图片保存文件夹 产品标题 重命名选项"_s);
    rename->reject();
}

TEST_F(DescPictureDialogs, ReplaceOptionsEnableTheAddressOnlyForTheWebFolderAndEndItWithASlash)
{
    writeIni(u"[ReplaceOption]\r\nReplaceType=1\r\nReplaceAddr=http://img.example.org/shop\r\n"_s);
    auto *dialog = shown<DescPictureReplaceDialog>(OptionDialogKind::DescPictureReplace);
    EXPECT_TRUE(dialog->webRadioButton()->isChecked());
    EXPECT_TRUE(dialog->addressLineEdit()->isEnabled());
    EXPECT_TRUE(dialog->previewLineEdit()->text().startsWith(u"http://img.example.org/shop/"_s));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dialog->addressLineEdit(), &leave);
    EXPECT_EQ(dialog->addressLineEdit()->text(), u"http://img.example.org/shop/"_s);
    dialog->addressLineEdit()->setText(u"http://cdn.example.org/x"_s);
    dialog->localRadioButton()->setChecked(true);
    EXPECT_FALSE(dialog->addressLineEdit()->isEnabled());
    ASSERT_TRUE(dialog->save());
    const ReplaceOption back = readBack(15)->replaceOption;
    EXPECT_EQ(back.replaceType, 0);
    EXPECT_EQ(back.replaceAddr, u"http://cdn.example.org/x/"_s);
}

TEST_F(DescPictureDialogs, FailOptionsShowTheSettingsOfTheChosenModeOnly)
{
    writeIni(u"[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=6\r\nDeleteHtml=0\r\nTryRepeatTimes=2\r\n"
             u"TryDeleteHtml=1\r\n"_s);
    auto *dialog = shown<DescPictureFailDialog>(OptionDialogKind::DescPictureFail);
    EXPECT_TRUE(dialog->modeRadioButton(0)->isChecked());
    EXPECT_EQ(dialog->repeatLineEdit()->text(), u"6"_s);
    for (int mode = 0; mode < 4; ++mode) {
        dialog->modeRadioButton(mode)->setChecked(true);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(dialog->modeSettings(other)->isHidden(), other != mode) << mode << other;
    }
    EXPECT_FALSE(dialog->repeatLineEdit()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->tryDeleteHtmlCheckBox()->isVisibleTo(dialog));
    dialog->modeRadioButton(2)->setChecked(true);
    EXPECT_TRUE(dialog->deleteHtmlCheckBox()->isVisibleTo(dialog));
    dialog->deleteHtmlCheckBox()->setChecked(true);
    dialog->tryRepeatLineEdit()->setText(QString());
    EXPECT_EQ(dialog->tryRepeatLineEdit()->text(), u"1"_s);
    ASSERT_TRUE(dialog->save());
    const DescImageFail back = readBack(24)->descImageFail;
    EXPECT_EQ(back.failDownLoad, 2);
    EXPECT_EQ(back.repeatTimes, 6);
    EXPECT_TRUE(back.deleteHtml);
    EXPECT_EQ(back.tryRepeatTimes, 1);
}

TEST_F(DescPictureDialogs, OtherOptionsEnableEachCopyRangeWithItsSwitch)
{
    writeIni(u"[DESCIMAGEOPTION]\r\nNoRepeatImage=0\r\nCopySaleImage=1\r\nCopySaleImageRange=1\r\n"_s);
    auto *dialog = shown<DescPictureOtherDialog>(OptionDialogKind::DescPictureOther);
    EXPECT_FALSE(dialog->noRepeatCheckBox()->isChecked());
    EXPECT_FALSE(dialog->copyTitleRangeComboBox()->isEnabled());
    EXPECT_TRUE(dialog->copySaleRangeComboBox()->isEnabled());
    EXPECT_EQ(dialog->copySaleRangeComboBox()->currentText(), u"只下载第一张图片"_s);
    dialog->copyTitleCheckBox()->setChecked(true);
    EXPECT_TRUE(dialog->copyTitleRangeComboBox()->isEnabled());
    dialog->copyTitleRangeComboBox()->setCurrentIndex(1);
    dialog->copySaleCheckBox()->setChecked(false);
    EXPECT_FALSE(dialog->copySaleRangeComboBox()->isEnabled());
    ASSERT_TRUE(dialog->save());
    const DescImageOption back = readBack(27)->descImageOption;
    EXPECT_FALSE(back.noRepeatImage);
    EXPECT_TRUE(back.copyTitleImage);
    EXPECT_EQ(back.copyTitleImageRange, 1);
    EXPECT_FALSE(back.copySaleImage);
    EXPECT_EQ(back.copySaleImageRange, 1);
}

} // namespace

} // namespace rs::test
