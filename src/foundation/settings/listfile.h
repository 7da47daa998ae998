#pragma once

#include "foundation/text/result.h"

#include <QString>
#include <QStringList>

namespace rs {

// List files: GBK text, one entry per line, lines ended by CR LF.

// Reads a list file. A missing file gives an empty list; a last line without a line ending counts as a line. Lines
// may also end with LF or CR alone. Fails only when the file exists but cannot be read.
Result<QStringList> LoadList(const QString &path);

// Writes the list, each entry followed by CR LF, when the file exists or the list is not empty: an empty list
// empties an existing file and creates no new one. The file is replaced atomically. The folder must exist.
Result<void> SaveList(const QString &path, const QStringList &list);

} // namespace rs
