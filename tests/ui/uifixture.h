#pragma once

#include "scriptedprompter.h"
#include "support/localsite.h"
#include "support/sitefixture.h"
#include "support/tempdir.h"
#include "ui/finish/poweractions.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

#include "shell/engine.h"
#include "ui/main/mainwindow.h"

namespace rs::test {

// Waits (processing events) until the condition holds; generous, so that a loaded machine still passes.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000);

// Records the operations asked for; never touches the computer.
class FakePowerActions final : public PowerActions
{
public:
    bool powerOff() override { return record(u"powerOff"); }
    bool reboot() override { return record(u"reboot"); }
    bool logOff() override { return record(u"logOff"); }
    bool lockScreen() override { return record(u"lockScreen"); }
    bool suspend() override { return record(u"suspend"); }
    bool hibernate() override { return record(u"hibernate"); }

    QStringList calls;
    bool succeed = true;

private:
    bool record(QStringView name)
    {
        calls.append(name.toString());
        return succeed;
    }
};

// A data folder whose settings reach the local site through the proxy option, an engine started on it and the
// main window over it, driven with a scripted prompter.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes settings.ini: the proxy section, no welcome notice and no close prompt unless overridden.
    void writeSettings(const QMap<QString, QString> &extra = {});
    // Starts the engine and the window (start-up steps included); false when a start step failed.
    bool openWindow();
    void closeWindow();

    // Adds rows to the list table of the current save file directly, titles "产品 n", links of offer n.
    void addRows(int count, int firstOffer = 1000001);
    qint64 rowCount(const QString &where = {});
    QString settingsValue(const QString &key) const;

    template <typename T> T *child(const QString &name) const;

    TempDir m_dir;
    ScriptedPrompter m_prompter;
    FakePowerActions m_power;
    PowerActions *m_windowPower = nullptr; // what the window gets, when not m_power
    QMap<QString, QString> m_settings;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<MainWindow> m_window;
};

template <typename T> T *WindowTest::child(const QString &name) const
{
    return m_window->findChild<T *>(name);
}

} // namespace rs::test
