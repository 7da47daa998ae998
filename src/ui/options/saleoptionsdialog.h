#pragma once

#include "ui/options/optiondialog.h"

namespace rs {

// "下载销售属性选项": whether the colour pictures are downloaded and the merchant-code choice; opens the picture
// download and naming options of the sale pictures.
class SaleOptionsDialog final : public OptionDialog
{
    Q_OBJECT

public:
    SaleOptionsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

Q_SIGNALS:
    void pictureDownloadRequested();
    void pictureNamingRequested();

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    QComboBox *m_saleImageModeComboBox;
    QComboBox *m_saleOuterIdComboBox;
    QPushButton *m_downloadOptionsButton;
    QPushButton *m_namingButton;
};

} // namespace rs
