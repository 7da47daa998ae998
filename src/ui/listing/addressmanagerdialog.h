#pragma once

#include "ui/options/optiondialog.h"

namespace rs {

// "阿里巴巴地址列表管理": the address history in the list editor.
class AddressManagerDialog final : public OptionDialog
{
    Q_OBJECT

public:
    AddressManagerDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

Q_SIGNALS:
    void historySaved();

private:
    void loadControls(const SettingsValues &) override {}
    QWidget *storeControls(SettingsValues &) const override { return nullptr; }
    void saveFinished(bool written) override;
};

} // namespace rs
