/*
 * Configures the shared NamingDialog for description pictures. The form carries the settings
 * group, the texts, the three naming rules, the two character lists, and two callbacks that give
 * the dialog the SettingsValues fields it reads and writes.
 */
#include "ui/options/descpicturenamingdialog.h"

#include "foundation/settings/settingsvalues.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

NamingForm descPictureNamingForm()
{
    NamingForm form;
    form.group = SettingsGroup::RenameImage;
    form.caption = u"产品描述图片 命名选项"_s;
    form.helpPage = u"help/DownDescImage.asp#Rename"_s;
    form.note =
        u"这里可以设置下载后的产品描述图片的文件名；开启字符替换后，文件名中的字符按下面两个列表逐行替换(删除)。"_s;
    form.ruleItems = {u"保留原名"_s, u"随机码"_s, u"日期时间"_s};
    form.switchText = u"开启字符替换(删除)功能"_s;
    form.findList = SettingsList::ImageChar1List;
    form.replaceList = SettingsList::ImageChar2List;
    // Both callbacks return references into the values passed to them, so one function serves both
    // loading and storing.
    form.rule = [](SettingsValues &values) -> int & { return values.renameImage.imageNominate; };
    form.charReplace = [](SettingsValues &values) -> bool & { return values.renameImage.imageCharReplace; };
    return form;
}

} // namespace

DescPictureNamingDialog::DescPictureNamingDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : NamingDialog(settings, prompter, descPictureNamingForm(), parent)
{
    setObjectName(u"descPictureNamingDialog"_s);
}

} // namespace rs
