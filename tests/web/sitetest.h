#pragma once

#include "support/sitefixture.h"
#include "web/fetchersettings.h"

#include <gtest/gtest.h>

namespace rs::test {

// Tests that talk to the local site through the fetcher's custom proxy option. One server serves the whole test
// program; every test starts from a reset site (resetSite()).
class SiteTest : public SiteFixture
{
protected:
    static LocalSite &site() { return test::site(); }

    // Custom proxy pointing at the site, short deadlines.
    static FetcherSettings viaSite()
    {
        FetcherSettings settings;
        settings.useProxy = 2;
        settings.proxyHost = site().proxyHost();
        settings.proxyPort = QString::number(site().proxyPort());
        settings.timeoutSlots = {10, 10, 10, 10, 10};
        settings.imageTimeout = 10;
        return settings;
    }
};

} // namespace rs::test
