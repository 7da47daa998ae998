/*
 * Builds the welcome notice: a text, two buttons that open help pages through the prompter, a
 * "不再提醒" check box, and OK and Cancel buttons wired to accept and reject. The caller runs the
 * dialog and then reads dontShowAgain.
 */
#include "ui/main/welcomedialog.h"

#include "shell/prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

WelcomeDialog::WelcomeDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_dontShowCheckBox(new QCheckBox(u"不再提醒"_s))
{
    setWindowTitle(u"温馨提示"_s);
    // The object name lets the check box be found by name.
    m_dontShowCheckBox->setObjectName(u"dontShowCheckBox"_s);

    auto *noticeLabel =
        new QLabel(u"欢迎使用若山货源采集器！\n\n"
                   u"1. 在“阿里地址”中输入店铺首页、供应产品列表、搜索结果或单个产品的地址，点击“下载列表”。\n"
                   u"2. 列表下载完毕后，确认“保存文件”，点击“下载产品”，下载完毕后用淘宝助理导入保存的文件。\n"
                   u"3. 下载之前，可以先到“选项”页面设置价格、图片、描述等选项。\n\n"
                   u"第一次使用，建议先看一下操作步骤和详细教程。"_s);
    noticeLabel->setWordWrap(true);

    auto *stepsButton = new QPushButton(u"简要操作步骤>>"_s);
    auto *tutorialButton = new QPushButton(u"软件详细教程>>"_s);
    // Both lambdas hold the prompter by reference, so the prompter must outlive the dialog, whose
    // buttons can be clicked at any time while it is open.
    connect(stepsButton, &QPushButton::clicked, this, [&prompter] { prompter.openHelp(u"help/Help.asp#Steps"_s); });
    connect(tutorialButton, &QPushButton::clicked, this, [&prompter] { prompter.openHelp(u"help/Help.asp"_s); });
    auto *helpLayout = new QHBoxLayout;
    helpLayout->addWidget(stepsButton);
    helpLayout->addWidget(tutorialButton);
    helpLayout->addStretch();

    auto *buttons = new QDialogButtonBox;
    // The captions are custom, but the roles make the box emit accepted and rejected, which the
    // next two connections turn into the dialog's result.
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(noticeLabel);
    layout->addLayout(helpLayout);
    layout->addWidget(m_dontShowCheckBox);
    layout->addWidget(buttons);
}

// Reports the check box whether the dialog was accepted or cancelled; the caller decides what to
// do with it.
bool WelcomeDialog::dontShowAgain() const
{
    return m_dontShowCheckBox->isChecked();
}

} // namespace rs
