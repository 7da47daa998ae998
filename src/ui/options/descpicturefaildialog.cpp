/*
 * Shows one radio button per failure mode in a grid, with that mode's settings widget in the
 * second column, and only the checked mode's settings are visible. The buttons sit in an exclusive
 * QButtonGroup whose ids equal their index, and mode() derives the current mode from whichever
 * button is checked. loadControls sets the mode and values from DescImageFail, then refreshes
 * visibility. storeControls writes them back but keeps the stored mode when no button is checked.
 */
#include "ui/options/descpicturefaildialog.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/numberlineedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// This is the upper limit of both retry counts; the lower limit is 1.
constexpr int MaxRetries = 10000;

// Lays the widgets out left to right with a trailing stretch. An empty list gives the blank row of
// mode 1, which has no settings.
QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *container = new QWidget;
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return container;
}

} // namespace

DescPictureFailDialog::DescPictureFailDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent)
    : OptionDialog(settings, prompter, SettingsGroup::DescImageFail, u"产品描述图片下载失败选项"_s,
                   u"help/DownDescImage.asp#Fail"_s, parent),
      m_modeRadioButtons{new QRadioButton(u"重新下载"_s), new QRadioButton(u"保持不变"_s),
                         new QRadioButton(u"删除图片"_s), new QRadioButton(u"重新下载，仍失败删除"_s)},
      m_repeatLineEdit(new NumberLineEdit(1, MaxRetries)),
      m_deleteHtmlCheckBox(namedCheckBox(u"deleteHtmlCheckBox"_s, u"同时删除对应的HTML源代码"_s)),
      m_tryRepeatLineEdit(new NumberLineEdit(1, MaxRetries)),
      m_tryDeleteHtmlCheckBox(namedCheckBox(u"tryDeleteHtmlCheckBox"_s, u"删除HTML源代码"_s))
{
    setObjectName(u"descPictureFailDialog"_s);
    m_repeatLineEdit->setObjectName(u"repeatLineEdit"_s);
    m_tryRepeatLineEdit->setObjectName(u"tryRepeatLineEdit"_s);

    // The order matches the radio buttons: entry i is shown beside mode i.
    m_modeSettings = {row({m_repeatLineEdit, new QLabel(u"次，直到成功为止"_s)}), row({}), row({m_deleteHtmlCheckBox}),
                      row({m_tryRepeatLineEdit, new QLabel(u"次，仍失败"_s), m_tryDeleteHtmlCheckBox})};
    auto *group = new QButtonGroup(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"产品描述图片下载失败时："_s), 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        m_modeRadioButtons[i]->setObjectName(u"mode%1RadioButton"_s.arg(i));
        group->addButton(m_modeRadioButtons[i], i);
        grid->addWidget(m_modeRadioButtons[i], i + 1, 0);
        grid->addWidget(m_modeSettings[i], i + 1, 1);
        // Every toggle, whether on or off, reruns updateVisible.
        connect(m_modeRadioButtons[i], &QRadioButton::toggled, this, &DescPictureFailDialog::updateVisible);
    }
    grid->setColumnStretch(1, 1);
    contentLayout()->addLayout(grid);
    contentLayout()->addStretch();
    // Mode 3 is checked before any settings load, so a fresh dialog already shows its row.
    m_modeRadioButtons[3]->setChecked(true);
    updateVisible();
}

int DescPictureFailDialog::mode() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_modeRadioButtons[i]->isChecked())
            return i;
    }
    // This gives -1 when no button is checked, which loadControls causes for an out-of-range
    // stored mode; updateVisible then hides every settings row.
    return -1;
}

void DescPictureFailDialog::updateVisible()
{
    const int current = mode();
    for (int i = 0; i < 4; ++i)
        m_modeSettings[i]->setVisible(i == current);
}

void DescPictureFailDialog::loadControls(const SettingsValues &values)
{
    const DescImageFail &fail = values.descImageFail;
    if (fail.failDownLoad >= 0 && fail.failDownLoad < 4) {
        m_modeRadioButtons[fail.failDownLoad]->setChecked(true);
    } else {
        // A stored mode outside the list shows no choice; the exclusive group would keep the last one.
        auto *group = m_modeRadioButtons[0]->group();
        // Exclusivity is switched off first, because an exclusive group does not let its checked
        // button be cleared.
        group->setExclusive(false);
        for (QRadioButton *button : m_modeRadioButtons)
            button->setChecked(false);
        group->setExclusive(true);
    }
    m_repeatLineEdit->setValue(fail.repeatTimes);
    m_deleteHtmlCheckBox->setChecked(fail.deleteHtml);
    m_tryRepeatLineEdit->setValue(fail.tryRepeatTimes);
    m_tryDeleteHtmlCheckBox->setChecked(fail.tryDeleteHtml);
    // This brings visibility in line with the loaded mode, including the case where no button is
    // checked.
    updateVisible();
}

QWidget *DescPictureFailDialog::storeControls(SettingsValues &values) const
{
    DescImageFail &fail = values.descImageFail;
    // With no button checked the stored mode is kept, so an out-of-range mode survives a save
    // unchanged.
    if (const int current = mode(); current >= 0)
        fail.failDownLoad = current;
    fail.repeatTimes = m_repeatLineEdit->value();
    fail.deleteHtml = m_deleteHtmlCheckBox->isChecked();
    fail.tryRepeatTimes = m_tryRepeatLineEdit->value();
    fail.tryDeleteHtml = m_tryDeleteHtmlCheckBox->isChecked();
    return nullptr;
}

} // namespace rs
