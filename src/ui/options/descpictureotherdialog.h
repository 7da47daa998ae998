#pragma once

#include "ui/options/optiondialog.h"

namespace rs {

// "产品描述图片其它选项": pictures that already exist are not downloaded again, and copies of the main and sale
// pictures into the product's description-picture folder.
class DescPictureOtherDialog final : public OptionDialog
{
    Q_OBJECT

public:
    DescPictureOtherDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    QCheckBox *m_noRepeatCheckBox;
    QCheckBox *m_copyTitleCheckBox;
    QComboBox *m_copyTitleRangeComboBox;
    QCheckBox *m_copySaleCheckBox;
    QComboBox *m_copySaleRangeComboBox;
};

} // namespace rs
