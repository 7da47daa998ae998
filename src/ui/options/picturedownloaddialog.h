#pragma once

#include "ui/options/optiondialog.h"
#include "ui/options/picturekind.h"

#include <array>

class QButtonGroup;
class QRadioButton;

namespace rs {

class NumberLineEdit;

// "产品标题图片 下载选项" / "销售属性图片 下载选项": which sizes of a picture are tried, how often, and what a picture
// that cannot be downloaded does to its product. The three smallest sizes are kept as stored and not shown.
class PictureDownloadDialog final : public OptionDialog
{
    Q_OBJECT

public:
    static constexpr int VisibleSizes = 3;

    PictureDownloadDialog(SettingsStore &settings, WindowPrompter &prompter, PictureKind kind,
                          QWidget *parent = nullptr);

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void sizeToggled(int index, bool checked);
    void updateEnabled();

    const PictureKind m_kind;
    std::array<QCheckBox *, VisibleSizes> m_sizeCheckBoxes;
    std::array<NumberLineEdit *, VisibleSizes> m_retryLineEdits;
    QRadioButton *m_giveUpRadioButton;
    QRadioButton *m_skipRadioButton;
    bool m_loading = false;
};

} // namespace rs
