#pragma once

#include <QString>
#include <QStringView>

namespace rs {

// Entities decoded, every space removed, trimmed, and "http://" put in front unless the address starts with exactly
// "http://" (so "https://..." and a bare path get it too; no host is invented).
QString NormalizeAddress(QStringView address);

} // namespace rs
