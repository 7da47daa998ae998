#pragma once

#include "ui/options/namingdialog.h"

namespace rs {

// "产品描述图片 命名选项": how the downloaded description pictures are named.
class DescPictureNamingDialog final : public NamingDialog
{
    Q_OBJECT

public:
    DescPictureNamingDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);
};

} // namespace rs
