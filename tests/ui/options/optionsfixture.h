#pragma once

#include "scriptedprompter.h"
#include "support/tempdir.h"

#include "foundation/settings/settingsstore.h"
#include "ui/options/optiondialogs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace rs::test {

// A settings folder of its own, a store over it, the option dialogs over the store, answered by a scripted
// prompter. What a dialog saved is read back by a second store from the files.
class OptionDialogTest : public ::testing::Test
{
protected:
    OptionDialogTest();
    ~OptionDialogTest() override;

    // settings.ini as given (GBK where the text is Chinese).
    void writeIni(const QString &content);
    // A list file in GBK.
    void writeList(SettingsList list, const QString &content);
    // settings.ini replaced by a folder: the group can be neither read nor written.
    void breakIni();

    // A fresh store that has read the group from the files.
    std::shared_ptr<const SettingsValues> readBack(SettingsGroup group);
    QStringList listBack(SettingsList list);
    QByteArray fileBytes(const QString &name) const;

    template <typename T> T *shown(OptionDialogKind kind)
    {
        auto *dialog = qobject_cast<T *>(m_dialogs->dialog(kind));
        if (dialog)
            dialog->load();
        return dialog;
    }

    static QString initError();
    static QString saveError();

    TempDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QWidget> m_parent;
    OptionDialogs *m_dialogs;
};

} // namespace rs::test
