#pragma once

#include <QString>
#include <QStringList>

namespace rs {

// Makes the data folder and its settings folder private (0700) and the files the program keeps there 0600: the
// database with its journal files, the lock file, settings.ini with its backup and the list files. Files made
// by an older version took whatever the umask gave. Only what the user owns is changed, and a link in place of a
// file is left as it is (never followed). Nothing else in the folder is touched: it may be the program's own.
// The texts of what could not be changed; empty when all went well.
QStringList MakeDataFolderPrivate(const QString &dataDir);

} // namespace rs
