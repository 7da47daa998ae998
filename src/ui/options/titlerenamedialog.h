#pragma once

#include "ui/options/namingdialog.h"

namespace rs {

// The title replacement window: in folder-name mode it edits the lists that shorten the product title when it
// names a description-picture folder, in product-title mode those applied to the title of the save file. One
// window serves both modes.
class TitleRenameDialog final : public NamingDialog
{
    Q_OBJECT

public:
    enum class Mode { FolderName = 0, ProductTitle = 1 };

    TitleRenameDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

private:
    Mode m_mode = Mode::FolderName;
};

} // namespace rs
