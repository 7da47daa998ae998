#pragma once

#include "ui/options/optiondialog.h"

#include <array>

namespace rs {

// "宝贝描述其它选项设置": the clean-up switches of the description.
class DescOtherDialog final : public OptionDialog
{
    Q_OBJECT

public:
    DescOtherDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    // DeleteImageLink, DeleteFlashLink, DeleteWangLink, DescDefineModule
    QCheckBox *switchCheckBox(int index) const { return m_checkBoxes.at(index); }

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;

    std::array<QCheckBox *, 4> m_checkBoxes;
};

} // namespace rs
