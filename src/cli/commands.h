#pragma once

#include <QStringList>

namespace rs {

struct EngineStartup;

// Exit statuses of the headless commands.
enum ExitStatus : int {
    ExitCompleted = 0,
    ExitBroken = 1,  // the database or the settings could not be opened
    ExitRefused = 2, // the run was not started (the reason is on standard error), also when another program
                     // uses the data folder
    ExitInterrupted = 130,
};

// Runs a headless command: `list ADDRESS [--keyword K] [--save FILE]` or
// `products --save FILE.csv [--keyword K] [--replace|--append]`. `arguments` starts with the command name;
// `dataDir` is the resolved data folder. Needs a QCoreApplication.
int runCommand(const QStringList &arguments, const QString &dataDir);

QString usageText();

// The status a command ends with when the engine did not start: refused when another program uses the data folder,
// broken otherwise.
int startupFailureStatus(const EngineStartup &startup);

} // namespace rs
