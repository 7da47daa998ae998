#pragma once

#include <QMap>
#include <QString>

namespace rs::test {

// Writes `folder`/settings/settings.ini as the program reads it: GBK, a "[SECTION]" line and then its "Key=value"
// lines for every section, each line ended by CR LF. Keys are given as "SECTION/Key". A key without a section, or a
// file that cannot be written, is a test failure.
void writeSettingsIni(const QString &folder, const QMap<QString, QString> &keys);

// The value of "SECTION/Key" in `folder`/settings/settings.ini, read as GBK as the program writes it; empty when the
// file or the key is missing.
QString readSettingsIni(const QString &folder, const QString &key);

} // namespace rs::test
