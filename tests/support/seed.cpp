/*
 * Picks a test's random seed from RUOSHAN_TEST_SEED, using the fallback when the variable is unset
 * or not an unsigned number.
 */
#include "support/seed.h"

#include <QString>

#include <cstdio>

namespace rs::test {

quint32 testSeed(quint32 fallback)
{
    bool ok = false;
    const uint given = qEnvironmentVariable("RUOSHAN_TEST_SEED").toUInt(&ok);
    const quint32 seed = ok ? given : fallback;
    std::printf("random seed %u (RUOSHAN_TEST_SEED=%u repeats it)\n", seed, seed);
    std::fflush(stdout);
    return seed;
}

} // namespace rs::test
