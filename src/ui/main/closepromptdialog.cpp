/*
 * Builds the close prompt: two radio buttons in a group box, which makes them exclusive, a "不再提醒"
 * check box, and OK and Cancel buttons wired to accept and reject. After exec the caller reads
 * minimiseChosen and dontAskAgain. Both report the boxes as they stand, whether the dialog was
 * accepted or not.
 */
#include "ui/main/closepromptdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

ClosePromptDialog::ClosePromptDialog(bool trayAvailable, QWidget *parent)
    : QDialog(parent), m_minimiseRadioButton(new QRadioButton(u"最小化到系统托盘区，不退出程序"_s)),
      m_quitRadioButton(new QRadioButton(u"退出程序"_s)), m_dontAskCheckBox(new QCheckBox(u"不再提醒"_s))
{
    setWindowTitle(u"关闭提示"_s);
    setObjectName(u"closePromptDialog"_s);
    m_minimiseRadioButton->setObjectName(u"minimiseRadioButton"_s);
    m_quitRadioButton->setObjectName(u"quitRadioButton"_s);
    m_dontAskCheckBox->setObjectName(u"dontAskCheckBox"_s);
    // Without a tray the minimise choice is unchecked and disabled, so minimiseChosen can return
    // true only when a tray was reported.
    m_minimiseRadioButton->setChecked(trayAvailable);
    m_minimiseRadioButton->setEnabled(trayAvailable);
    m_quitRadioButton->setChecked(!trayAvailable);

    auto *choiceGroupBox = new QGroupBox(u"您点击了关闭按钮，您是想:"_s);
    auto *choiceLayout = new QVBoxLayout(choiceGroupBox);
    choiceLayout->addWidget(m_minimiseRadioButton);
    if (!trayAvailable) {
        // Disabled so that it draws greyed like the unavailable choice it explains, and indented
        // beneath that choice.
        auto *reason = new QLabel(u"（桌面没有系统托盘区，程序无法最小化到那里）"_s);
        reason->setObjectName(u"noTrayLabel"_s);
        reason->setEnabled(false);
        reason->setIndent(20);
        choiceLayout->addWidget(reason);
    }
    choiceLayout->addWidget(m_quitRadioButton);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"okButton"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cancelButton"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choiceGroupBox);
    layout->addWidget(m_dontAskCheckBox);
    layout->addWidget(buttons);
}

bool ClosePromptDialog::minimiseChosen() const
{
    return m_minimiseRadioButton->isChecked();
}

bool ClosePromptDialog::dontAskAgain() const
{
    return m_dontAskCheckBox->isChecked();
}

} // namespace rs
