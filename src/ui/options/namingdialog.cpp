/*
 * Builds the naming form: a note, an optional naming-rule choice list, the replacement switch, and
 * two list editors side by side for the texts to find and their replacements. Both list editors
 * are registered through addListEditor with lambdas that read m_form when the lists are loaded or
 * saved, so after setForm they follow the new group's lists. loadControls and storeControls reach
 * the rule and the switch only through the form's accessor functions. updateEnabled keeps the side
 * note, both labels and both editors enabled only while the switch is ticked.
 */
#include "ui/options/namingdialog.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/filterframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

NamingDialog::NamingDialog(SettingsStore &settings, WindowPrompter &prompter, const NamingForm &form, QWidget *parent)
    : OptionDialog(settings, prompter, form.group, form.caption, form.helpPage, parent), m_form(form),
      m_noteLabel(wrappedNoteLabel(form.note)), m_replaceCheckBox(namedCheckBox(u"replaceCheckBox"_s, form.switchText)),
      m_sideNoteLabel(wrappedNoteLabel(form.sideNote)), m_findLabel(new QLabel(u"请输入需要替换(删除)的字符："_s)),
      m_replaceLabel(new QLabel(u"替换为以下的字符："_s)),
      m_findFrame(addListEditor([this] { return m_form.findList; })),
      m_replaceFrame(addListEditor([this] { return m_form.replaceList; }))
{
    m_noteLabel->setObjectName(u"noteLabel"_s);
    m_sideNoteLabel->setObjectName(u"sideNoteLabel"_s);
    m_findFrame->setObjectName(u"findFrame"_s);
    m_replaceFrame->setObjectName(u"replaceFrame"_s);
    // The second editor's buttons need mnemonics of their own.
    m_replaceFrame->findChild<QPushButton *>(u"importButton"_s)->setText(u"&O导  入"_s);
    m_replaceFrame->findChild<QPushButton *>(u"exportButton"_s)->setText(u"&F导  出"_s);
    m_replaceFrame->findChild<QPushButton *>(u"clearButton"_s)->setText(u"&D清  空"_s);

    contentLayout()->addWidget(m_noteLabel);
    // Only a form with rule items gets the choice list; otherwise m_ruleComboBox stays null, and
    // loadControls and storeControls test for that before touching it.
    if (!form.ruleItems.isEmpty()) {
        m_ruleComboBox = choiceComboBox(u"ruleComboBox"_s, form.ruleItems);
        auto *ruleLayout = new QHBoxLayout;
        ruleLayout->addWidget(new QLabel(u"命名方式："_s));
        ruleLayout->addWidget(m_ruleComboBox);
        ruleLayout->addStretch();
        contentLayout()->addLayout(ruleLayout);
    }
    auto *grid = new QGridLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(m_replaceCheckBox);
    left->addWidget(m_sideNoteLabel, 1);
    // An empty side note is hidden but stays in the layout and is still enabled and disabled with
    // the lists.
    m_sideNoteLabel->setVisible(!form.sideNote.isEmpty());
    // The left column spans both grid rows, so the switch and side note sit beside the label row
    // and the editor row alike.
    grid->addLayout(left, 0, 0, 2, 1);
    grid->addWidget(m_findLabel, 0, 1);
    grid->addWidget(m_findFrame, 1, 1);
    grid->addWidget(m_replaceLabel, 0, 2);
    grid->addWidget(m_replaceFrame, 1, 2);
    // Row 1 holds the editors, so they take any extra height.
    grid->setRowStretch(1, 1);
    contentLayout()->addLayout(grid, 1);

    connect(m_replaceCheckBox, &QCheckBox::toggled, this, &NamingDialog::updateEnabled);
    // Run once here so the editors start disabled to match the unticked switch before any load.
    updateEnabled();
}

// Only the group, caption, help page and note text change; the rule items, switch text and side
// note built by the constructor stay, which is why the new form must have the same shape.
void NamingDialog::setForm(const NamingForm &form)
{
    m_form = form;
    setGroup(form.group, form.caption);
    setHelpPage(form.helpPage);
    m_noteLabel->setText(form.note);
}

void NamingDialog::updateEnabled()
{
    const bool on = m_replaceCheckBox->isChecked();
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_sideNoteLabel, m_findLabel, m_replaceLabel, m_findFrame, m_replaceFrame})
        widget->setEnabled(on);
}

void NamingDialog::loadControls(const SettingsValues &values)
{
    // A copy, because the form's accessors take a non-const SettingsValues and return references
    // into it.
    SettingsValues shown = values;
    if (m_ruleComboBox)
        setComboValue(m_ruleComboBox, m_form.rule(shown));
    m_replaceCheckBox->setChecked(m_form.charReplace(shown));
    updateEnabled();
}

QWidget *NamingDialog::storeControls(SettingsValues &values) const
{
    if (m_ruleComboBox) {
        // comboValue keeps the stored rule while the list shows nothing: stored 5 with three items
        // is shown blank by setComboValue, and comboValue(box, 5) writes 5 back unchanged.
        int &rule = m_form.rule(values);
        rule = comboValue(m_ruleComboBox, rule);
    }
    m_form.charReplace(values) = m_replaceCheckBox->isChecked();
    // No control here can hold an unusable value, so no widget is returned.
    return nullptr;
}

} // namespace rs
