#pragma once

#include <QString>
#include <QStringList>

namespace rs {

// List files: GBK text, one entry per line, lines ended by CR LF.

// Reads a list file into `list` (emptied first). A missing file gives an empty list; a last line without a line
// ending counts as a line. Lines may also end with LF or CR alone. Returns false only when the file exists but
// cannot be read (`error` then says why).
bool LoadList(const QString &path, QStringList &list, QString *error = nullptr);

// Writes the list, each entry followed by CR LF, when the file exists or the list is not empty: an empty list
// empties an existing file and creates no new one. The file is replaced atomically. The folder must exist.
bool SaveList(const QString &path, const QStringList &list, QString *error = nullptr);

} // namespace rs
