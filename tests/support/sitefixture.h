#pragma once

#include "support/localsite.h"

#include <gtest/gtest.h>

namespace rs::test {

// The local site of the test program: one server, started when a test first asks for it and stopped after the
// last test of the program.
LocalSite &site();

// Puts the site back as it started: no faults, no counts, no recorded requests, no proxy credentials, no latency.
// Every test that talks to the site starts with it, so that nothing a failed test set leaks into the next.
void resetSite();

// A test that talks to the local site: the site is reset before the test.
class SiteFixture : public ::testing::Test
{
protected:
    void SetUp() override;
};

} // namespace rs::test
