#pragma once

#include "ui/options/optiondialog.h"

#include <array>

class QRadioButton;

namespace rs {

class NumberLineEdit;

// "产品描述图片下载失败选项": what happens to a description picture that cannot be downloaded. Each mode shows its
// own settings beside it.
class DescPictureFailDialog final : public OptionDialog
{
    Q_OBJECT

public:
    DescPictureFailDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    // 0 重新下载, 1 保持不变, 2 删除图片, 3 重新下载，仍失败删除
    // The settings shown beside a mode.
    QWidget *modeSettings(int mode) const { return m_modeSettings.at(mode); }

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    int mode() const;
    void updateVisible();

    std::array<QRadioButton *, 4> m_modeRadioButtons;
    std::array<QWidget *, 4> m_modeSettings;
    NumberLineEdit *m_repeatLineEdit;
    QCheckBox *m_deleteHtmlCheckBox;
    NumberLineEdit *m_tryRepeatLineEdit;
    QCheckBox *m_tryDeleteHtmlCheckBox;
};

} // namespace rs
