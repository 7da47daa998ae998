#pragma once

#include "run/exitstatus.h"

#include <QStringList>

namespace rs {

struct EngineStartup;

// Runs a headless command: `list ADDRESS [--keyword K] [--save FILE]` or
// `products --save FILE.csv [--keyword K] [--replace|--append]`. `arguments` starts with the command name;
// `dataDir` is the resolved data folder. Needs a QCoreApplication.
int runCommand(const QStringList &arguments, const QString &dataDir);

QString usageText();

// The status a command ends with when the engine did not start: refused when another program uses the data folder,
// broken otherwise.
int startupFailureStatus(const EngineStartup &startup);

} // namespace rs
