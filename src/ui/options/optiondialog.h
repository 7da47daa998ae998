#pragma once

#include "ui/options/settingsform.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rs {

class FilterFrame;

// The frame of every dialog that edits settings: the dialog's own controls over the row "&S保  存", "&T退  出",
// "&H帮  助". Saving writes the group (SettingsForm::save) and closes the dialog, written or not; a field that cannot
// be taken as its value keeps it open.
class OptionDialog : public QDialog, public SettingsForm
{
    Q_OBJECT

protected:
    // Without a help page the dialog has no help button.
    OptionDialog(SettingsStore &settings, WindowPrompter &prompter, SettingsGroup group, const QString &caption,
                 const QString &helpPage, QWidget *parent);

    // The layout above the button row, for the dialog's own controls.
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    // The button row, for a dialog's own buttons and captions.
    QHBoxLayout *buttonLayout() const { return m_buttonLayout; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    QPushButton *helpButton() const { return m_helpButton; }
    // Message boxes carry the dialog's caption (the custom-fields window); otherwise the program's.
    void setCaptionedMessages(bool captioned) { m_captionedMessages = captioned; }
    // Changes the group a dialog edits (the dialogs that serve two sections), with its caption.
    void setGroup(SettingsGroup group, const QString &caption);
    void setHelpPage(const QString &page);

    // A list editor on the shared frame that loads and saves `list` (or the list that `list()` names when the
    // dialog serves two groups).
    FilterFrame *addListEditor(const std::function<SettingsList()> &list);

    void saveFinished(bool written) override;
    QString messageCaption() const override;

private:
    QString m_helpPage;
    QVBoxLayout *m_contentLayout;
    QHBoxLayout *m_buttonLayout;
    QPushButton *m_saveButton;
    QPushButton *m_quitButton;
    QPushButton *m_helpButton;
    bool m_captionedMessages = false;
};

// Small builders shared by the dialogs.
QComboBox *choiceComboBox(const QString &objectName, const QStringList &items);
QCheckBox *namedCheckBox(const QString &objectName, const QString &text);
QLabel *wrappedNoteLabel(const QString &text);
// The index of a choice list as a stored value: a list that shows no item (a stored value outside its range)
// keeps `current`.
int comboValue(const QComboBox *comboBox, int current);
// Shows a stored value in a choice list; a value outside the list selects nothing.
void setComboValue(QComboBox *comboBox, int value);

} // namespace rs
