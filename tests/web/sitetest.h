#pragma once

#include "support/localsite.h"
#include "web/fetchersettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace rs::test {

// Tests that talk to the local site through the fetcher's custom proxy option. One server serves the whole test
// program (started with the first suite that needs it, stopped after the last test); every test starts with no
// faults, no counts and no proxy credentials.
class SiteTest : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        if (!s_site)
            s_site = std::make_unique<LocalSite>();
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_site && s_site->isRunning());
        s_site->reset();
    }

    static LocalSite &site() { return *s_site; }

    // Custom proxy pointing at the site, short deadlines.
    static FetcherSettings viaSite()
    {
        FetcherSettings settings;
        settings.useProxy = 2;
        settings.proxyHost = s_site->proxyHost();
        settings.proxyPort = QString::number(s_site->proxyPort());
        settings.timeoutSlots = {10, 10, 10, 10, 10};
        settings.imageTimeout = 10;
        return settings;
    }

private:
    class Stopper final : public testing::Environment
    {
    public:
        void TearDown() override { s_site.reset(); }
    };

    static inline std::unique_ptr<LocalSite> s_site;
    static inline testing::Environment *const s_stopper = testing::AddGlobalTestEnvironment(new Stopper);
};

} // namespace rs::test
