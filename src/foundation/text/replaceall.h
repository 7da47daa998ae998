#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace rs {

// How ReplaceAll compares: byte for byte, or with the 52 ASCII letters equal to their other case (every other byte,
// double-byte characters included, still compares exactly).
enum class CaseRule { Exact, AsciiCaseFree };

// Replaces every occurrence of pattern in a GBK text by replacement, left to right, never overlapping and never
// looking at replaced text. Candidate positions step over whole characters (a byte of 0x80 or above starts a
// two-byte character), so a match never begins on the second byte of a double-byte character. An empty pattern
// returns the text unchanged.
QByteArray ReplaceAll(QByteArrayView text, QByteArrayView pattern, QByteArrayView replacement,
                      CaseRule rule = CaseRule::AsciiCaseFree);

// The same rules on UTF-16 text, stepping over whole characters (a surrogate pair is one character). For text that
// GBK can hold the result equals the GBK form's result converted back.
QString ReplaceAll(QStringView text, QStringView pattern, QStringView replacement,
                   CaseRule rule = CaseRule::AsciiCaseFree);

} // namespace rs
