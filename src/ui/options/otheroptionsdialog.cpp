/*
 * Builds the dialog of three radio-button choices (the save file's data format, the new-version
 * notices and what closing the window does) and maps them to and from the stored settings. Each
 * choice is a group box whose buttons take their list position as id, so loading picks a button by
 * id and storing reads the checked id back.
 */
#include "ui/options/otheroptionsdialog.h"

#include "foundation/settings/settingsvalues.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Each button's id is its index in items, which loadControls and storeControls rely on when they
// pick or read a button.
QGroupBox *choiceBox(const QString &title, const QStringList &items, QButtonGroup *group)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

} // namespace

OtherOptionsDialog::OtherOptionsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::OtherInfo, u"其它选项设置"_s, u"help/Help.asp#Setotheroptions"_s,
                   parent),
      m_versionGroup(new QButtonGroup(this)), m_updateGroup(new QButtonGroup(this)),
      m_closeGroup(new QButtonGroup(this))
{
    contentLayout()->addWidget(new QLabel(u"这里的选项一般比较固定，一些选项按平常的使用习惯设置即可。"_s));
    contentLayout()->addWidget(choiceBox(u"软件下载出来的数据格式，您是选择:"_s,
                                         {u"最新测试版本：淘宝助理V5.X版"_s, u"经典稳定版本：淘宝助理V4.X版"_s},
                                         m_versionGroup));
    contentLayout()->addWidget(
        choiceBox(u"软件有新版出来了，您是打算:"_s,
                  {u"打开软件自动弹出升级提示"_s, u"不自动弹出提示，仅仅在主界面提醒"_s, u"关闭升级提示功能，不推荐"_s},
                  m_updateGroup));
    contentLayout()->addWidget(choiceBox(u"您点击了关闭按钮，您是想:"_s,
                                         {u"隐藏到任务栏通知区域，不退出程序"_s, u"退出程序"_s}, m_closeGroup));
}

void OtherOptionsDialog::loadControls(const SettingsValues &values)
{
    // Any tbVersion other than 0 shows the second button, and softUpdate is clamped to 0..2, so an
    // out-of-range stored value still checks an existing button; for example 5 checks the third.
    m_versionGroup->button(values.otherInfo.tbVersion == 0 ? 0 : 1)->setChecked(true);
    m_updateGroup->button(std::clamp(values.otherInfo.softUpdate, 0, 2))->setChecked(true);
    m_closeGroup->button(values.closeInfo.minWhenClose ? 0 : 1)->setChecked(true);
}

QWidget *OtherOptionsDialog::storeControls(SettingsValues &values) const
{
    // Ids are written back as they are, so a nonzero tbVersion other than 1 that was loaded is
    // saved as 1, and minWhenClose is true only for the first close choice.
    values.otherInfo.tbVersion = m_versionGroup->checkedId();
    values.otherInfo.softUpdate = m_updateGroup->checkedId();
    values.closeInfo.minWhenClose = m_closeGroup->checkedId() == 0;
    // No control here can hold an invalid value, so none is returned.
    return nullptr;
}

} // namespace rs
