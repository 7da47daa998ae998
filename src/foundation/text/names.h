#pragma once

#include <QString>
#include <QStringView>

namespace rs {

// A new GUID as 32 lower-case hexadecimal digits; when none can be made, the local time as "yyyyMMddHHmmsszzz".
QString UniqueName();

// The nine characters a file name may not hold: \ / * ? " : < > |
bool HasBadNameChar(QStringView text);
QString RemoveBadNameChars(QStringView text);

// An absolute native path: it starts with "/" and no folder name in it holds a forbidden file-name character
// ("/" alone is valid; empty names between doubled slashes are allowed).
bool IsValidFolderPath(QStringView path);

} // namespace rs
