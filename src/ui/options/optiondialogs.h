#pragma once

#include "ui/options/optiondialogkind.h"
#include "ui/options/titlerenamedialog.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace rs {

class OptionDialog;
class SettingsStore;
class WindowPrompter;

// The option dialogs of the "选项" page. Each is created on first use, kept, and read again from the settings
// every time it is shown. Dialogs that open further dialogs (the sale options open the sale-picture dialogs, the
// save-path and custom-fields dialogs the title replacement window) get them from here, so that every one exists
// once.
class OptionDialogs final : public QObject
{
    Q_OBJECT

public:
    // Dialogs beyond the buttons of the page, opened from other dialogs.
    enum class Extra {
        SalePictureDownload,
        SalePictureNaming,
        TitleRename,
    };

    OptionDialogs(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent);

    // The dialog of a kind, created when it does not exist yet; not loaded, not shown.
    OptionDialog *dialog(OptionDialogKind kind);
    OptionDialog *dialog(Extra extra);

    // Loads the dialog from the settings and shows it: modal, except the custom-fields window.
    OptionDialog *show(OptionDialogKind kind);
    // The title replacement window in a mode (opened from the save-path and custom-fields dialogs).
    TitleRenameDialog *showTitleRename(TitleRenameDialog::Mode mode);

    // The folder chooser of the save-path dialog; tests replace it.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

private:
    OptionDialog *create(OptionDialogKind kind);
    void present(OptionDialog *dialog, bool modal);

    SettingsStore &m_settings;
    WindowPrompter &m_prompter;
    QWidget *m_parent;
    QHash<OptionDialogKind, QPointer<OptionDialog>> m_dialogs;
    QHash<Extra, QPointer<OptionDialog>> m_extras;
    FolderChooser m_folderChooser;
};

// Shows the option dialog of a kind over `parent`. The dialogs are kept by one OptionDialogs that lives as a child of
// `parent`, so that each is created once.
void showOptionDialog(OptionDialogKind kind, SettingsStore &settings, WindowPrompter &prompter, QWidget *parent);

} // namespace rs
