/*
 * Gives gtest readable printers for QString and QStringList, placed in Qt's namespace so argument
 * lookup finds them, writing each text quoted.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable gtest output for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (const QString &text : list)
        *os << '"' << text.toStdString() << "\" ";
    *os << ']';
}
QT_END_NAMESPACE
