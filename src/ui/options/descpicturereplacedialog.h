#pragma once

#include "ui/options/optiondialog.h"

class QLineEdit;
class QRadioButton;

namespace rs {

// "替换产品描述图片链接选项": whether the description points to the saved file or to the user's web folder.
class DescPictureReplaceDialog final : public OptionDialog
{
    Q_OBJECT

public:
    DescPictureReplaceDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateControls();

    QRadioButton *m_localRadioButton;
    QRadioButton *m_webRadioButton;
    QLineEdit *m_addressLineEdit;
    QLineEdit *m_previewLineEdit;
};

} // namespace rs
