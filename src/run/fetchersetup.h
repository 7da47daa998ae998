#pragma once

#include "foundation/settings/settingsvalues.h"
#include "web/fetchersettings.h"

namespace rs {

// What a worker's fetcher takes from the options: the page deadlines of the runs and the mapping downloads, the
// picture deadline, the proxy and the member account.
FetcherSettings fetcherSettings(const SettingsValues &values);

} // namespace rs
