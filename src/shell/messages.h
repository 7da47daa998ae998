#pragma once

#include <QString>

namespace rs::Messages {

// The maker's contact block that follows the sentences asking the user to get in touch.
QString contactBlock();

// The program's name and version as the window title and the caption of its message boxes.
QString windowTitle();

// The settings could not be read or saved, with the contact block.
QString settingsReadFailed();
QString settingsSaveFailed();

// A start refused because another program uses the data folder; `pid` 0 when its lock file names no process.
QString dataFolderInUse(const QString &dataDir, qint64 pid, const QString &program);

} // namespace rs::Messages
