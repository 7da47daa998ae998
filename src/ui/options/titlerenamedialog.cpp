/*
 * Describes the title replacement window as a NamingForm for each of its two modes. The form gives
 * the group, caption, help page, notes, the find and replace lists, and an accessor to the
 * charReplace flag. The dialog starts in folder-name mode. setMode rebuilds the form for the
 * chosen mode and hands it to NamingDialog.
 */
#include "ui/options/titlerenamedialog.h"

#include "foundation/settings/settingsvalues.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

NamingForm titleRenameForm(TitleRenameDialog::Mode mode)
{
    // Every mode other than ProductTitle builds the folder-name form.
    const bool title = mode == TitleRenameDialog::Mode::ProductTitle;
    NamingForm form;
    form.group = title ? SettingsGroup::RenameBabyTitle : SettingsGroup::RenameTitle;
    form.caption = title ? u"产品标题 关键词过滤设置"_s : u"产品描述图片保存文件夹 产品标题 重命名选项"_s;
    form.helpPage = title ? u"help/Help.asp#BabyKeywordFilters"_s : u"help/DownDescImage.asp#Savepath"_s;
    form.note =
        title ? u"这里可以替换(删除)产品标题的一些字符，比如“代销、秒杀、聚划算、淘金币”等等，优化产品标题。"_s
              : u"这里可以替换(删除)产品标题的一些字符，缩短和优化文件夹的名字。如果替换(删除)后的产品标题变成空的，"
                u"二级文件夹名称将会使用“产品编号”代替。"_s;
    form.switchText = u"开启字符替换(删除)功能"_s;
    form.sideNote =
        u"在右边两个输入框中每行输入一个字符串。\n\n"
        u"“替换为以下的字符”中的每一行与“请输入需要替换(删除)的字符”中同一行对应：有对应行的字符被替换为对应行，"
        u"没有对应行的字符被删除；因此右边一栏的行数不能多于中间一栏。\n\n"
        u"例如：中间一栏输入 aa、bb、cc、dd 四行，右边一栏输入 AA、BB 两行，则 aa 替换为 AA，bb 替换为 BB，"
        u"cc 和 dd 被删除。"_s;
    form.findList = title ? SettingsList::BabyTitleChar1List : SettingsList::TitleChar1List;
    form.replaceList = title ? SettingsList::BabyTitleChar2List : SettingsList::TitleChar2List;
    // Each accessor returns a reference into the values, so the flag can be read and set through
    // the same call. Neither lambda captures anything.
    if (title)
        form.charReplace = [](SettingsValues &values) -> bool & { return values.renameBabyTitle.charReplace; };
    else
        form.charReplace = [](SettingsValues &values) -> bool & { return values.renameTitle.charReplace; };
    return form;
}

} // namespace

TitleRenameDialog::TitleRenameDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : NamingDialog(settings, prompter, titleRenameForm(Mode::FolderName), parent)
{
    setObjectName(u"titleRenameDialog"_s);
    saveButton()->setText(u"&S保 存"_s);
}

void TitleRenameDialog::setMode(Mode mode)
{
    m_mode = mode;
    // The form is rebuilt from scratch for the new mode, not patched.
    setForm(titleRenameForm(mode));
}

} // namespace rs
