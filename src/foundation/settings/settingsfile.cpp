/*
 * Reads a whole settings file into memory; a missing file yields empty bytes, and an open or read
 * error fails with Qt's error string.
 */
#include "foundation/settings/settingsfile.h"

#include <QFile>

namespace rs {

Result<QByteArray> readSettingsFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return bytes;
}

} // namespace rs
