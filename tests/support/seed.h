#pragma once

#include <QtGlobal>

namespace rs::test {

// The seed of a test's random draws: RUOSHAN_TEST_SEED when set, else `fallback`. Printed on standard output, so
// the draws of a failed run can be made again.
quint32 testSeed(quint32 fallback);

} // namespace rs::test
