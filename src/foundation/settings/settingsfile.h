#pragma once

#include "foundation/text/result.h"

#include <QByteArray>
#include <QString>

namespace rs {

// The bytes of a file of the settings folder. A missing file reads as empty, so that its options and lists take
// their defaults; one that exists but cannot be read fails with the system's reason.
Result<QByteArray> readSettingsFile(const QString &path);

} // namespace rs
