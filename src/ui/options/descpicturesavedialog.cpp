/*
 * Edits the SaveImage settings that place description pictures on disk. These are a base path,
 * whether it follows the CSV save location, a first-level folder rule with an optional custom
 * name, and a product-level folder rule. Each change to the path, the custom name or either combo
 * box runs updateControls. It sets which controls are enabled and rebuilds a preview path.
 * checkPath validates the path both when the field loses focus and in acceptInput. Folder browsing
 * goes to the injected FolderChooser, and the rename button only re-emits titleRenameRequested for
 * its owner to handle.
 */
#include "ui/options/descpicturesavedialog.h"

#include "foundation/settings/settingsstore.h"
#include "foundation/text/names.h"
#include "ui/main/windowprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Index 3 of the first-level combo box ("自定义") is the only rule that uses the typed folder name.
constexpr int CustomFolderRule = 3;

QString invalidPathText()
{
    return u"保存路径不合法，请重新输入！\r\n保存路径可直接填入，也可以点击“保存”后面的“浏览”选择保存位置。\r\n\r\n"
           u"提示：保存路径一般形如：d:\\xxx\\xxx\\xxx.csv，其中xxx里面不能包含下面字符之一:\\ / * ? \" : < > | 和 前后带空格。"_s;
}

} // namespace

DescPictureSaveDialog::DescPictureSaveDialog(SettingsStore &settings, WindowPrompter &prompter,
                                             FolderChooser chooseFolder, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::SaveImage, u"产品描述图片保存设置"_s,
                   u"help/DownDescImage.asp#Savepath"_s, parent),
      m_chooseFolder(std::move(chooseFolder)), m_pathLineEdit(new QLineEdit),
      m_browseButton(new QPushButton(u"浏览"_s)),
      m_followSaveFileCheckBox(namedCheckBox(u"followSaveFileCheckBox"_s, u"随【CSV文件保存位置】的改变而改变"_s)),
      m_folderComboBox(
          choiceComboBox(u"folderComboBox"_s, {u"随机码方式"_s, u"与CSV文件同名"_s, u"CSV文件名+\"_描述图片\""_s,
                                               u"自定义"_s, u"忽略该文件夹"_s})),
      m_folderNameLineEdit(new QLineEdit),
      m_subfolderComboBox(
          choiceComboBox(u"subfolderComboBox"_s, {u"产品标题"_s, u"产品编号"_s, u"随机码方式"_s, u"忽略该文件夹"_s})),
      m_previewLineEdit(new QLineEdit), m_titleRenameButton(new QPushButton(u"&R标题重命名"_s))
{
    setObjectName(u"descPictureSaveDialog"_s);
    m_pathLineEdit->setObjectName(u"pathLineEdit"_s);
    m_browseButton->setObjectName(u"browseButton"_s);
    m_folderNameLineEdit->setObjectName(u"folderNameLineEdit"_s);
    m_previewLineEdit->setObjectName(u"previewLineEdit"_s);
    m_previewLineEdit->setReadOnly(true);
    setMinimumWidth(560);
    m_titleRenameButton->setObjectName(u"titleRenameButton"_s);
    // Without this, pressing Enter inside the dialog could press Browse or Rename instead of
    // accepting.
    m_browseButton->setAutoDefault(false);
    m_titleRenameButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"保存路径："_s), 0, 0);
    grid->addWidget(m_pathLineEdit, 0, 1, 1, 2);
    grid->addWidget(m_browseButton, 0, 3);
    grid->addWidget(m_followSaveFileCheckBox, 1, 1, 1, 3);
    grid->addWidget(new QLabel(u"一级文件夹："_s), 2, 0);
    grid->addWidget(m_folderComboBox, 2, 1);
    grid->addWidget(m_folderNameLineEdit, 2, 2);
    grid->addWidget(new QLabel(u"二级文件夹："_s), 3, 0);
    grid->addWidget(m_subfolderComboBox, 3, 1);
    grid->addWidget(m_titleRenameButton, 3, 2);
    grid->addWidget(new QLabel(u"保存位置预览："_s), 4, 0);
    grid->addWidget(m_previewLineEdit, 4, 1, 1, 3);
    grid->setColumnStretch(2, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();

    m_pathLineEdit->installEventFilter(this);
    connect(m_browseButton, &QPushButton::clicked, this, &DescPictureSaveDialog::browse);
    // This is a signal-to-signal connection; the dialog itself does nothing for a rename.
    connect(m_titleRenameButton, &QPushButton::clicked, this, &DescPictureSaveDialog::titleRenameRequested);
    connect(m_pathLineEdit, &QLineEdit::textChanged, this, &DescPictureSaveDialog::updateControls);
    connect(m_folderNameLineEdit, &QLineEdit::textChanged, this, &DescPictureSaveDialog::updateControls);
    for (QComboBox *comboBox : {m_folderComboBox, m_subfolderComboBox})
        connect(comboBox, &QComboBox::currentIndexChanged, this, &DescPictureSaveDialog::updateControls);
    updateControls();
}

bool DescPictureSaveDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The result is ignored here. A bad path shows the message and puts focus back, but does not
    // block the focus change itself.
    if (watched == m_pathLineEdit && event->type() == QEvent::FocusOut)
        checkPath();
    return OptionDialog::eventFilter(watched, event);
}

bool DescPictureSaveDialog::checkPath()
{
    // The message box takes the focus from the field; that must not ask again.
    if (m_checking || IsValidFolderPath(m_pathLineEdit->text()))
        return true;
    m_checking = true;
    prompter().systemError(invalidPathText(), windowTitle());
    // Focus returns to the field with the whole text selected, so the user can retype it at once.
    m_pathLineEdit->setFocus();
    m_pathLineEdit->selectAll();
    // The flag is cleared only after focus is restored, so the next time the field is left it is
    // checked again.
    m_checking = false;
    return false;
}

bool DescPictureSaveDialog::acceptInput()
{
    // The same check runs on accept, so a path typed and accepted without ever leaving the field
    // is also validated.
    return checkPath();
}

void DescPictureSaveDialog::browse()
{
    // The chooser starts from the current text. An empty result leaves the field unchanged. A
    // chosen folder gets native separators, the same separator that updateControls trims and joins
    // with.
    const QString folder = m_chooseFolder(this, m_pathLineEdit->text());
    if (!folder.isEmpty())
        m_pathLineEdit->setText(QDir::toNativeSeparators(folder));
}

void DescPictureSaveDialog::updateControls()
{
    const int folderRule = m_folderComboBox->currentIndex();
    const int subfolderRule = m_subfolderComboBox->currentIndex();
    m_folderNameLineEdit->setEnabled(folderRule == CustomFolderRule);
    // Only subfolder rule 0 ("产品标题") names folders by title, so the rename button is enabled just
    // for it.
    m_titleRenameButton->setEnabled(subfolderRule == 0);

    QString base = m_pathLineEdit->text();
    // Trailing separators are trimmed, but size > 1 keeps a lone root separator. Example on
    // Windows: "d:\img\" becomes "d:\img".
    while (base.size() > 1 && base.endsWith(QDir::separator()))
        base.chop(1);
    const QString separator = QDir::separator();
    QString folder;
    switch (folderRule) {
    case 0:
        folder = u"<随机码文件夹>"_s;
        break;
    case 1:
        folder = u"<CSV文件名>"_s;
        break;
    case 2:
        folder = u"<CSV文件名>_描述图片"_s;
        break;
    case CustomFolderRule:
        folder = m_folderNameLineEdit->text().trimmed();
        break;
    // Index 4 ("忽略该文件夹") and -1 (no selection) leave folder empty, which adds no level. A custom
    // rule with a blank name does the same.
    default:
        break;
    }
    if (!folder.isEmpty())
        base += separator + folder;
    static const QString subfolders[] = {u"<产品标题>"_s, u"<产品编号>"_s, u"<随机码文件夹>"_s};
    // Index 3 ("忽略该文件夹") adds nothing. Example: base "d:\img" with folder rule 2 and subfolder
    // rule 1 previews as "d:\img\<CSV文件名>_描述图片\<产品编号>".
    if (subfolderRule >= 0 && subfolderRule < 3)
        base += separator + subfolders[subfolderRule];
    m_previewLineEdit->setText(base);
}

void DescPictureSaveDialog::loadControls(const SettingsValues &values)
{
    const SaveImage &save = values.saveImage;
    m_pathLineEdit->setText(save.descImagePath);
    m_followSaveFileCheckBox->setChecked(save.descImagePathAsCsv);
    setComboValue(m_folderComboBox, save.descImageFolderSelect);
    m_folderNameLineEdit->setText(save.descImageFolder);
    setComboValue(m_subfolderComboBox, save.imageSubfolder);
    updateControls();
}

QWidget *DescPictureSaveDialog::storeControls(SettingsValues &values) const
{
    SaveImage &save = values.saveImage;
    // The path is stored exactly as typed; its validity is only enforced by checkPath.
    save.descImagePath = m_pathLineEdit->text();
    save.descImagePathAsCsv = m_followSaveFileCheckBox->isChecked();
    save.descImageFolderSelect = comboValue(m_folderComboBox, save.descImageFolderSelect);
    // The name is trimmed here, as the preview does, so the stored name matches what was shown.
    save.descImageFolder = m_folderNameLineEdit->text().trimmed();
    save.imageSubfolder = comboValue(m_subfolderComboBox, save.imageSubfolder);
    return nullptr;
}

} // namespace rs
