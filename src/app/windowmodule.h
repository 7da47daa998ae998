#pragma once

#include <QString>

namespace rs {

// The window module's file name beside the executable.
QString windowModuleName();

// Loads the window module from the executable's folder and runs the desktop window; on a module that cannot be
// loaded, says so on standard error and returns ExitRefused.
int runWindowModule(int argc, char **argv, const QString &dataDir);

} // namespace rs
