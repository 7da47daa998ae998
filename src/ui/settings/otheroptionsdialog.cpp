/*
 * A plain QDialog, not a SettingsForm, with three radio-button choices: the save file's layout,
 * update notices, and what the close box does. In each choice, a button's id is its position, and
 * that id is the number stored. load() reads the section and checks one button per group. save()
 * writes the checked ids back, reports the outcome, and closes the dialog.
 */
#include "ui/settings/otheroptionsdialog.h"

#include "foundation/settings/settingsstore.h"
#include "shell/messages.h"
#include "ui/main/windowprompter.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The section number that both load() and save() pass to the store.
constexpr int OtherInfoGroup = 20;

// Button ids follow the order of `items`, so the first item has id 0, the second id 1, and so on.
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
    : QDialog(parent), m_settings(settings), m_prompter(prompter), m_versionGroup(new QButtonGroup(this)),
      m_updateGroup(new QButtonGroup(this)), m_closeGroup(new QButtonGroup(this))
{
    setWindowTitle(u"其它选项设置"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"这里的选项一般比较固定，一些选项按平常的使用习惯设置即可。"_s));
    layout->addWidget(choiceBox(u"软件下载出来的数据格式，您是选择:"_s,
                                {u"最新测试版本：淘宝助理V5.X版"_s, u"经典稳定版本：淘宝助理V4.X版"_s},
                                m_versionGroup));
    layout->addWidget(
        choiceBox(u"软件有新版出来了，您是打算:"_s,
                  {u"打开软件自动弹出升级提示"_s, u"不自动弹出提示，仅仅在主界面提醒"_s, u"关闭升级提示功能，不推荐"_s},
                  m_updateGroup));
    layout->addWidget(choiceBox(u"您点击了关闭按钮，您是想:"_s, {u"隐藏到任务栏通知区域，不退出程序"_s, u"退出程序"_s},
                                m_closeGroup));

    auto *saveButton = new QPushButton(u"&S保  存"_s);
    saveButton->setObjectName(u"saveButton"_s);
    auto *helpButton = new QPushButton(u"&H帮  助"_s);
    auto *quitButton = new QPushButton(u"&T退  出"_s);
    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch();
    for (QPushButton *button : {saveButton, helpButton, quitButton})
        buttonLayout->addWidget(button);
    layout->addLayout(buttonLayout);

    connect(saveButton, &QPushButton::clicked, this, &OtherOptionsDialog::save);
    connect(helpButton, &QPushButton::clicked, this,
            [this] { m_prompter.openHelp(u"help/Help.asp#Setotheroptions"_s); });
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool OtherOptionsDialog::load()
{
    // On a read failure, no button is checked and the caller gets false.
    if (!m_settings.ReadSettings(OtherInfoGroup)) {
        m_prompter.error(Messages::settingsReadFailed());
        return false;
    }
    const auto values = m_settings.values();
    // A tbVersion of 0 checks the first item; any other value checks the second.
    m_versionGroup->button(values->otherInfo.tbVersion == 0 ? 0 : 1)->setChecked(true);
    // The stored value is clamped, so button() always finds a button: 7 shows as 2, and -1 shows
    // as 0.
    m_updateGroup->button(std::clamp(values->otherInfo.softUpdate, 0, 2))->setChecked(true);
    m_closeGroup->button(values->closeInfo.minWhenClose ? 0 : 1)->setChecked(true);
    return true;
}

void OtherOptionsDialog::save()
{
    // The checked ids are stored as they are; load() is what guarantees that each group has a
    // checked button.
    m_settings.update([this](SettingsValues &values) {
        values.otherInfo.tbVersion = m_versionGroup->checkedId();
        values.otherInfo.softUpdate = m_updateGroup->checkedId();
        values.closeInfo.minWhenClose = m_closeGroup->checkedId() == 0;
    });
    if (m_settings.WriteSettings(OtherInfoGroup))
        m_prompter.information(u"保存成功！"_s);
    else
        m_prompter.error(u"保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"_s +
                         Messages::contactBlock());
    // The dialog closes whether or not the write succeeded.
    accept();
}

} // namespace rs
