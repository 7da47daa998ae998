#pragma once

#include "ui/options/optiondialog.h"

#include <functional>

class QLabel;

namespace rs {

// What a naming dialog edits: an optional naming rule, the switch of the character replacement and its two lists
// (texts to find, replacements paired by line).
struct NamingForm
{
    SettingsGroup group{};
    QString caption;
    QString helpPage;
    QString note;          // above the controls
    QStringList ruleItems; // empty: the dialog has no naming rule
    QString switchText;
    QString sideNote; // beside the lists, enabled with them; empty: none
    SettingsList findList{};
    SettingsList replaceList{};
    std::function<int &(SettingsValues &)> rule;
    std::function<bool &(SettingsValues &)> charReplace;
};

// The form shared by the picture naming options and the title replacement window: the editors and their buttons
// are enabled only while the replacement is switched on.
class NamingDialog : public OptionDialog
{
    Q_OBJECT

public:
    NamingDialog(SettingsStore &settings, WindowPrompter &prompter, const NamingForm &form, QWidget *parent = nullptr);

protected:
    // Changes what the dialog edits (same shape, other group); the next load shows it.
    void setForm(const NamingForm &form);
    const NamingForm &form() const { return m_form; }

private:
    void loadControls(const SettingsValues &values) override;
    QWidget *storeControls(SettingsValues &values) const override;
    void updateEnabled();

    NamingForm m_form;
    QLabel *m_noteLabel;
    QComboBox *m_ruleComboBox = nullptr;
    QCheckBox *m_replaceCheckBox;
    QLabel *m_sideNoteLabel;
    QLabel *m_findLabel;
    QLabel *m_replaceLabel;
    FilterFrame *m_findFrame;
    FilterFrame *m_replaceFrame;
};

} // namespace rs
