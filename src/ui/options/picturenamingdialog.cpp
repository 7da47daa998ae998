/*
 * Supplies NamingDialog with a description of the .tbi naming options for the main or the sale
 * pictures. The kind picks the settings group, caption, the two character lists and which
 * renameTbi fields the rule and the switch read and write; the help page, note and rule names are
 * shared by both kinds.
 */
#include "ui/options/picturenamingdialog.h"

#include "foundation/settings/settingsvalues.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

NamingForm pictureNamingForm(PictureKind kind)
{
    const bool main = kind == PictureKind::Main;
    NamingForm form;
    form.group = main ? SettingsGroup::RenameTbi1 : SettingsGroup::RenameTbi2;
    form.caption = main ? u"产品标题图片 命名选项"_s : u"销售属性图片 命名选项"_s;
    form.helpPage = u"help/DownImage.asp#Rename"_s;
    form.note =
        u"这里可以设置下载后的图片文件（.tbi）的名称；开启字符替换后，名称中的字符按下面两个列表逐行替换(删除)。"_s;
    form.ruleItems = {u"保留原名"_s, u"产品标题+下划线+序号"_s, u"产品编号+下划线+序号"_s, u"随机码"_s, u"日期时间"_s};
    form.switchText = u"开启字符替换(删除)功能"_s;
    form.findList = main ? SettingsList::TbiChar1List : SettingsList::TbiChar3List;
    form.replaceList = main ? SettingsList::TbiChar2List : SettingsList::TbiChar4List;
    if (main) {
        // The accessors return references into the values passed in, so one function lets the
        // naming dialog both read and assign the same field.
        form.rule = [](SettingsValues &values) -> int & { return values.renameTbi.tbiNominate1; };
        form.charReplace = [](SettingsValues &values) -> bool & { return values.renameTbi.tbiCharReplace1; };
    } else {
        form.rule = [](SettingsValues &values) -> int & { return values.renameTbi.tbiNominate2; };
        form.charReplace = [](SettingsValues &values) -> bool & { return values.renameTbi.tbiCharReplace2; };
    }
    return form;
}

} // namespace

PictureNamingDialog::PictureNamingDialog(SettingsStore &settings, WindowPrompter &prompter, PictureKind kind,
                                         QWidget *parent)
    : NamingDialog(settings, prompter, pictureNamingForm(kind), parent)
{
    setObjectName(kind == PictureKind::Main ? u"mainPictureNamingDialog"_s : u"salePictureNamingDialog"_s);
}

} // namespace rs
