/*
 * Implements the cycle shared by every settings editor: read the group, show it, take it back, and
 * write it. load() reads the file and then shows the store's values. While it shows them,
 * m_loading stops control signals from marking the form changed or writing. save() first asks
 * acceptInput, then stores the controls and bound lists through storeAll and writes the group.
 * onControlEdited either marks the form changed or, for OnChange forms, stores and writes at once.
 * storeAll tries storeControls on a copy first, so a bad field leaves the store untouched.
 */
#include "ui/options/settingsform.h"

#include "foundation/settings/settingsstore.h"
#include "shell/messages.h"
#include "ui/main/windowprompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// List files keep one entry per line; the editors show the entries joined by line breaks.
QStringList editorLines(const QString &text)
{
    // Empty text gives an empty list rather than one empty entry; "a\nb" gives two entries.
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

} // namespace

SettingsForm::SettingsForm(SettingsStore &settings, WindowPrompter &prompter, SettingsGroup group, Writing writing)
    : m_settings(settings), m_prompter(prompter), m_group(group), m_writing(writing)
{
}

SettingsForm::~SettingsForm() = default;

bool SettingsForm::load()
{
    // The values are shown even when the read fails, so the controls reflect whatever the store
    // holds.
    const bool ok = m_settings.ReadSettings(m_group).ok();
    if (!ok)
        showError(Messages::settingsReadFailed());
    load(*m_settings.values());
    return ok;
}

void SettingsForm::load(const SettingsValues &values)
{
    // Controls emit edit signals while they are being filled; this flag keeps those from counting
    // as user edits.
    m_loading = true;
    loadControls(values);
    for (const ListBinding &binding : m_lists)
        binding.write(m_settings.list(binding.list()).join(u'\n'));
    m_loading = false;
}

bool SettingsForm::save()
{
    if (!acceptInput())
        return false;
    // A bad field stops the save before anything is written, and the field is focused.
    if (QWidget *field = storeAll()) {
        showError(Messages::settingsSaveFailed());
        field->setFocus();
        return false;
    }
    const bool ok = write(true);
    // The changed mark is cleared even when the write failed; the result is passed on to
    // saveFinished.
    m_changed = false;
    saveFinished(ok);
    return ok;
}

QWidget *SettingsForm::storeAll()
{
    // This is a dry run on a copy: if any field is rejected, the store is never updated. Once the
    // copy passes, storeControls runs a second time on the real values, and its result is not
    // checked again.
    SettingsValues checked = *m_settings.values();
    if (QWidget *field = storeControls(checked))
        return field;
    m_settings.update([this](SettingsValues &values) { storeControls(values); });
    for (const ListBinding &binding : m_lists)
        m_settings.setList(binding.list(), editorLines(binding.read()));
    return nullptr;
}

bool SettingsForm::write(bool reportSuccess)
{
    const bool ok = m_settings.WriteSettings(m_group).ok();
    if (!ok)
        showError(Messages::settingsSaveFailed());
    else if (reportSuccess)
        m_prompter.information(u"保存成功！"_s, messageCaption());
    return ok;
}

void SettingsForm::showError(const QString &text)
{
    const QString caption = messageCaption();
    // With no caption, the program's own error box is used; with one, the error is shown under
    // that caption.
    if (caption.isEmpty())
        m_prompter.error(text);
    else
        m_prompter.systemError(text, caption);
}

void SettingsForm::bindTextList(const std::function<SettingsList()> &list, const std::function<QString()> &read,
                                const std::function<void(const QString &)> &write)
{
    m_lists.push_back({list, read, write});
}

void SettingsForm::trackChanges(QWidget *root)
{
    const auto edited = [this] { onControlEdited(); };
    // Only checkable buttons are watched; plain push buttons never count as edits. Each connection
    // uses `root` as its context, so it ends when `root` is destroyed.
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, root, edited);
    }
    for (QComboBox *box : root->findChildren<QComboBox *>())
        QObject::connect(box, &QComboBox::currentIndexChanged, root, edited);
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        QObject::connect(edit, &QLineEdit::textChanged, root, edited);
}

void SettingsForm::onControlEdited()
{
    // This runs before the loading check, so dependent controls are updated while loading as well.
    controlEdited();
    if (m_loading)
        return;
    if (m_writing == Writing::OnRequest) {
        m_changed = true;
        return;
    }
    // A field in the middle of an edit that is no value yet is written once it is one.
    if (!storeAll())
        write(false);
}

} // namespace rs
