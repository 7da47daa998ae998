#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rs {

// Texts kept on disk and in the database are byte strings in the GBK code page (code page 936): a byte of 0x80 or
// above starts a two-byte character. Pattern matching, pages and the save file work on UTF-16.

// UTF-16 to GBK. A character GBK cannot hold (and an unpaired surrogate, or a pair standing for one character
// outside the BMP) becomes a single "?".
QByteArray toGbk(QStringView text);

// GBK to UTF-16. A lead byte at the end of the text, or followed by a byte that cannot end a character, gives "?"
// and the following byte is read again on its own; a well-formed pair that names no character gives one "?".
QString fromGbk(QByteArrayView bytes);

inline bool isGbkLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

} // namespace rs
