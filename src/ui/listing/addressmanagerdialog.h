#pragma once

#include <QDialog>

namespace rs {

class FilterFrame;
class SettingsStore;
class WindowPrompter;

// "阿里巴巴地址列表管理": the address history in the list editor.
class AddressManagerDialog final : public QDialog
{
    Q_OBJECT

public:
    AddressManagerDialog(SettingsStore &settings, WindowPrompter &prompter, QWidget *parent = nullptr);

    // Reads the history into the editor; false (with the message shown) when it cannot be read.
    bool load();
    void save();

    FilterFrame *filterFrame() const { return m_filterFrame; }

Q_SIGNALS:
    void historySaved();

private:
    SettingsStore &m_settings;
    WindowPrompter &m_prompter;
    FilterFrame *m_filterFrame;
};

} // namespace rs
