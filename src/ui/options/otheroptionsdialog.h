#pragma once

#include "ui/options/optiondialog.h"

class QButtonGroup;

namespace rs {

// "其它选项设置": the save file's layout, the update notices and what the close box does.
class OtherOptionsDialog final : public OptionDialog
{
    Q_OBJECT

public:
    OtherOptionsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;

    QButtonGroup *m_versionGroup;
    QButtonGroup *m_updateGroup;
    QButtonGroup *m_closeGroup;
};

} // namespace rs
