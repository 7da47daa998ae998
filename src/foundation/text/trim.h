#pragma once

#include <QStringView>

namespace rs {

// The text without the characters up to U+0020 at both ends: blanks, tabs, line breaks and the other control
// characters all count as blanks here, as the program's texts have always been trimmed.
inline QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace rs
