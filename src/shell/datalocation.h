#pragma once

#include <QString>

namespace rs {

// The folder that holds settings/ and DB.MDB: the one given on the command line, else RUOSHAN_HOME, else the
// program's own folder when it is writable, else $XDG_DATA_HOME/ruoshan (default ~/.local/share/ruoshan).
QString resolveDataLocation(const QString &commandLineDir, const QString &programDir);

} // namespace rs
