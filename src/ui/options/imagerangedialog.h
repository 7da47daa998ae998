#pragma once

#include "ui/options/optiondialog.h"

#include <array>

class QLabel;

namespace rs {

// "自定义下载图片" and "自定义删除图片": which description pictures are downloaded or deleted, by keyword, picture
// host, link, type and attribute. The deletion form adds its switch, which enables every other control.
class ImageRangeDialog final : public OptionDialog
{
    Q_OBJECT

public:
    enum class Purpose { Download, Delete };

    ImageRangeDialog(SettingsStore &settings, WindowPrompter &prompter, Purpose purpose, QWidget *parent = nullptr);
    // .jpg, .jpeg, .gif, .bmp, .png, 无后缀
    QCheckBox *typeCheckBox(int index) const { return m_typeCheckBoxes.at(index); }

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    const Purpose m_purpose;
    QCheckBox *m_openCheckBox = nullptr;
    QWidget *m_conditions;
    QComboBox *m_keyWordComboBox;
    QComboBox *m_aliComboBox;
    QComboBox *m_linkComboBox;
    std::array<QCheckBox *, 6> m_typeCheckBoxes;
    QCheckBox *m_srcCheckBox;
    QCheckBox *m_backgroundCheckBox;
    QLabel *m_keywordLabel;
    FilterFrame *m_filterFrame;
};

} // namespace rs
