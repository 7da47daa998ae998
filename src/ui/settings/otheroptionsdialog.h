#pragma once

#include <QDialog>

class QButtonGroup;

namespace rs {

class SettingsStore;
class WindowPrompter;

// "其它选项设置": the save file's layout, the update notices and what the close box does.
class OtherOptionsDialog final : public QDialog
{
    Q_OBJECT

public:
    OtherOptionsDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    // Reads the section into the choices; false (with the message shown) when it cannot be read.
    bool load();
    void save();

    QButtonGroup *versionGroup() const { return m_versionGroup; }
    QButtonGroup *updateGroup() const { return m_updateGroup; }
    QButtonGroup *closeGroup() const { return m_closeGroup; }

private:
    SettingsStore &m_settings;
    WindowPrompter &m_prompter;
    QButtonGroup *m_versionGroup;
    QButtonGroup *m_updateGroup;
    QButtonGroup *m_closeGroup;
};

} // namespace rs
