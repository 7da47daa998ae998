#pragma once

#include "foundation/settings/settingsgroup.h"
#include "foundation/settings/settingslists.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace rs {

class SettingsStore;
class WindowPrompter;
struct SettingsValues;

// What every editor of settings shares, whatever window holds it (an option dialog, the options page, the option
// group of a tool window): it shows one settings group in its controls, takes the controls back into the store,
// writes the group with its list files, tells the user how that went, and knows whether the controls were edited
// since they were loaded or saved.
//
// Written on request, the group is written by save() (a save button) and every edit of a tracked control marks the
// form changed. Written on change, every edit of a tracked control writes the group at once; only a failure is
// shown.
class SettingsForm
{
public:
    enum class Writing { OnRequest, OnChange };

    virtual ~SettingsForm();
    SettingsForm(const SettingsForm &) = delete;
    SettingsForm &operator=(const SettingsForm &) = delete;

    // Reads the group from the file and shows it. When the file cannot be read the initialisation error is shown and
    // the controls show what the store holds. False on that error.
    bool load();
    // Shows `values` (and the lists the store holds) without reading the file; marks nothing as changed.
    void load(const SettingsValues &values);
    // Takes the controls into the store and writes the group: "保存成功！" or the save error. A field whose text
    // cannot be taken as its value shows the save error and gets the focus, and nothing is stored. True only when
    // the group was written.
    bool save();

    bool isChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }

    SettingsGroup group() const { return m_group; }

protected:
    SettingsForm(SettingsStore &settings, WindowPrompter &prompter, SettingsGroup group,
                 Writing writing = Writing::OnRequest);

    SettingsStore &settings() const { return m_settings; }
    WindowPrompter &prompter() const { return m_prompter; }
    // Changes the group a form edits (the forms that serve two sections).
    void setGroup(SettingsGroup group) { m_group = group; }

    virtual void loadControls(const SettingsValues &values) = 0;
    // Copies the controls into `values`. Returns the field whose text cannot be taken as a value, or nullptr.
    virtual QWidget *storeControls(SettingsValues &values) const = 0;
    // Checks made before anything is stored; false when the form has shown its own message.
    virtual bool acceptInput() { return true; }
    // After every edit of a tracked control, also while loading (to enable the controls that depend on it).
    virtual void controlEdited() {}
    // After save(), written or not.
    virtual void saveFinished(bool /*written*/) {}
    // The caption of the form's message boxes; empty for the program's own.
    virtual QString messageCaption() const { return {}; }

    // A list that a text editor of the form holds as its text, one entry per line (or the list that `list()` names
    // when the form serves two groups).
    void bindTextList(const std::function<SettingsList()> &list, const std::function<QString()> &read,
                      const std::function<void(const QString &)> &write);
    // Watches the check boxes, radio buttons, choice lists and line edits below `root`.
    void trackChanges(QWidget *root);

private:
    struct ListBinding
    {
        std::function<SettingsList()> list;
        std::function<QString()> read;
        std::function<void(const QString &)> write;
    };

    void onControlEdited();
    // Stores the controls and their lists; the field that cannot be stored, or nullptr.
    QWidget *storeAll();
    bool write(bool reportSuccess);
    void showError(const QString &text);

    SettingsStore &m_settings;
    WindowPrompter &m_prompter;
    SettingsGroup m_group;
    const Writing m_writing;
    std::vector<ListBinding> m_lists;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace rs
