#include "support/sitefixture.h"

#include <memory>

namespace rs::test {

namespace {

std::unique_ptr<LocalSite> g_site;

class SiteStopper final : public ::testing::Environment
{
public:
    void TearDown() override { g_site.reset(); }
};

// Linked only into the programs that use the site, so only they start one.
[[maybe_unused]] ::testing::Environment *const g_stopper = ::testing::AddGlobalTestEnvironment(new SiteStopper);

} // namespace

LocalSite &site()
{
    if (!g_site)
        g_site = std::make_unique<LocalSite>();
    return *g_site;
}

void resetSite()
{
    LocalSite &local = site();
    ASSERT_TRUE(local.isRunning()) << "the local site did not start";
    local.reset();
    // The site keeps its latency across its own reset.
    local.setLatency(0);
}

void SiteFixture::SetUp()
{
    resetSite();
}

} // namespace rs::test
