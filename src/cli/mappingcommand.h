#pragma once

#include <QString>
#include <QStringList>

namespace rs {

// `categories ali|tb [--resume|--restart]` and `attributes ali|tb CID`: the downloads of the catalogues, stopped
// by Ctrl-C as by the Stop button. `arguments` starts with the command name.
int runCatalogCommand(const QStringList &arguments, const QString &dataDir);

// `mapping pair ALI_CID TB_CID`, `mapping export FILE` and `mapping import FILE [--replace]`.
int runMappingCommand(const QStringList &arguments, const QString &dataDir);

} // namespace rs
