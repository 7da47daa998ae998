#pragma once

#include "ui/options/optiondialog.h"

#include <functional>

class QLineEdit;

namespace rs {

// "产品描述图片保存设置": where the description pictures of a run go: the base folder (checked when the field is
// left), whether it follows the save file, the first-level folder rule and the product folder rule, with a preview
// of the resulting path.
class DescPictureSaveDialog final : public OptionDialog
{
    Q_OBJECT

public:
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;

    DescPictureSaveDialog(SettingsStore &settings, WindowPrompter &prompter, FolderChooser chooseFolder,
                          QWidget *parent = nullptr);

    // The check made when the path field is left: false (with the message shown and the focus back in the field)
    // for a path that is not an absolute folder path.
    bool checkPath();

Q_SIGNALS:
    void titleRenameRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    bool acceptInput() override;
    void browse();
    void updateControls();

    FolderChooser m_chooseFolder;
    QLineEdit *m_pathLineEdit;
    QPushButton *m_browseButton;
    QCheckBox *m_followSaveFileCheckBox;
    QComboBox *m_folderComboBox;
    QLineEdit *m_folderNameLineEdit;
    QComboBox *m_subfolderComboBox;
    QLineEdit *m_previewLineEdit;
    QPushButton *m_titleRenameButton;
    bool m_checking = false;
};

} // namespace rs
