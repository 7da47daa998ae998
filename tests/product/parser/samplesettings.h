/*
 * Declares the sample settings snapshot the run-options tests convert.
 */
#pragma once

#include <memory>

namespace rs {
struct SettingsValues;
}

namespace rs::test {

std::shared_ptr<const SettingsValues> sampleSettings();

} // namespace rs::test
