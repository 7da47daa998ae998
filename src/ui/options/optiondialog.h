#pragma once

#include "foundation/settings/settingslists.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rs {

class FilterFrame;
class SettingsStore;
class WindowPrompter;
struct SettingsValues;

// The shared form of the option dialogs: each edits one settings group. load() reads the group from the file and
// shows it; "&S保  存" copies the controls into the store, writes the group and its list files and closes.
class OptionDialog : public QDialog
{
    Q_OBJECT

public:
    // Reads the group and fills the controls. When the file cannot be read the initialisation error is shown and
    // the controls show what the store holds; the dialog is still usable. False on that error.
    bool load();
    // Saves and closes. A field whose text cannot be taken as its value keeps the dialog open with the save error
    // shown and nothing stored; true only when the group was written.
    bool save();

    int group() const { return m_group; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *quitButton() const { return m_quitButton; }

protected:
    OptionDialog(SettingsStore &settings, WindowPrompter &prompter, int group, const QString &caption,
                 const QString &helpPage, QWidget *parent);

    // The layout above the button row, for the dialog's own controls.
    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    SettingsStore &settings() const { return m_settings; }
    WindowPrompter &prompter() const { return m_prompter; }
    // Message boxes carry the dialog's caption (the custom-fields window); otherwise the window title.
    void setCaptionedMessages(bool captioned) { m_captionedMessages = captioned; }
    // Changes the group a dialog edits (the dialogs that serve two sections), with its caption.
    void setGroup(int group, const QString &caption);
    void setHelpPage(const QString &page) { m_helpPage = page; }

    virtual void loadControls(const SettingsValues &values) = 0;
    // Copies the controls into `values`. Returns the field whose text cannot be taken as a value, or nullptr.
    virtual QWidget *storeControls(SettingsValues &values) const = 0;
    // Checks made before anything is stored; false when the dialog has shown its own message.
    virtual bool acceptInput() { return true; }

    // A list editor on the shared frame that loads and saves `list` (or the list that `list()` names when the
    // dialog serves two groups).
    FilterFrame *addListEditor(const std::function<SettingsList()> &list);
    // A list that a plain text editor of the dialog holds as its text, one entry per line.
    void bindTextList(const std::function<SettingsList()> &list, const std::function<QString()> &read,
                      const std::function<void(const QString &)> &write);

private:
    struct ListBinding
    {
        std::function<SettingsList()> list;
        std::function<QString()> read;
        std::function<void(const QString &)> write;
    };

    SettingsStore &m_settings;
    WindowPrompter &m_prompter;
    int m_group;
    QString m_helpPage;
    QVBoxLayout *m_contentLayout;
    QPushButton *m_saveButton;
    QPushButton *m_quitButton;
    void showError(const QString &text);

    std::vector<ListBinding> m_lists;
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
