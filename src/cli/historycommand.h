#pragma once

#include <QString>
#include <QStringList>

namespace rs {

// `history clear [--before DATE]` forgets the export record (all of it, or what was exported before the day DATE,
// written YYYY-MM-DD); `history export FILE` writes it as a CSV file. `arguments` starts with the command name.
int runHistoryCommand(const QStringList &arguments, const QString &dataDir);

} // namespace rs
