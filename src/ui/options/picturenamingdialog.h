#pragma once

#include "ui/options/namingdialog.h"
#include "ui/options/picturekind.h"

namespace rs {

// "产品标题图片 命名选项" / "销售属性图片 命名选项": how the .tbi files of the main or sale pictures are named.
class PictureNamingDialog final : public NamingDialog
{
    Q_OBJECT

public:
    PictureNamingDialog(SettingsStore &settings, WindowPrompter &prompter, PictureKind kind, QWidget *parent = nullptr);
};

} // namespace rs
