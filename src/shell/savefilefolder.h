#pragma once

#include <QString>

namespace rs {

// Makes the folder of the save file (with the folders above it) and checks that it can hold the file, before any
// other folder of the run is made. Empty when it can; otherwise a text that names the folder and the system's
// reason in words.
QString PrepareSaveFileFolder(const QString &saveFile);

// Whether an existing save file can be written before the run asks to replace or add to it: empty when it can (or
// when it does not exist yet), else the open failure's text with the reason.
QString CheckExistingSaveFile(const QString &saveFile);

} // namespace rs
