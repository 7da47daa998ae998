#pragma once

#include "mappingdb.h"

#include "foundation/settings/settingsstore.h"
#include "run/runhost.h"
#include "support/sitefixture.h"
#include "web/fetchersettings.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace rs::test {

// A run host that records every line and lets a test wait for one.
class WaitingHost final : public RunHost
{
public:
    void appendLog(int logNo, const QString &line) override
    {
        {
            std::lock_guard lock(m_mutex);
            (logNo == 0 ? m_main : m_pages).append(line);
        }
        m_changed.notify_all();
    }
    void listChanged(qint64) override {}
    void addressChanged(const QString &) override {}
    void showError(const QString &text) override
    {
        std::lock_guard lock(m_mutex);
        m_errors.append(text);
    }

    // True once a main-log line contains text (waits up to a minute, so a fault shows as a failure, not a hang).
    bool waitFor(const QString &text)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] {
            for (const QString &line : std::as_const(m_main)) {
                if (line.contains(text))
                    return true;
            }
            return false;
        });
    }
    QStringList main() const
    {
        std::lock_guard lock(m_mutex);
        return m_main;
    }
    QStringList pages() const
    {
        std::lock_guard lock(m_mutex);
        return m_pages;
    }
    QStringList errors() const
    {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }
    QString joined() const { return main().join(u'\n'); }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_main;
    QStringList m_pages;
    QStringList m_errors;
};

// A database, a settings store and the local site, shared by the download tests of one program.
class MappingSiteTest : public MappingDb
{
protected:
    void SetUp() override
    {
        MappingDb::SetUp();
        resetSite();
        m_settings = std::make_unique<SettingsStore>(m_dir.path());
    }

    static LocalSite &site() { return test::site(); }

    static FetcherSettings viaSite()
    {
        FetcherSettings settings;
        settings.useProxy = 2;
        settings.proxyHost = site().proxyHost();
        settings.proxyPort = QString::number(site().proxyPort());
        settings.timeoutSlots = {20, 20, 20, 20, 20};
        settings.signinUrl = QStringLiteral("http://login.1688.com/member/signin.htm");
        settings.memberLoginId = QStringLiteral("tester");
        settings.memberPassword = QStringLiteral("pass-word");
        return settings;
    }

    std::unique_ptr<SettingsStore> m_settings;
};

} // namespace rs::test
