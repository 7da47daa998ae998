#pragma once

#include <QDateTime>
#include <QString>

namespace rs {

// Log lines start with the local time as hours, minutes and seconds.
inline QString logTime()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// Summary lines show a date and a time.
inline QString logDateTime(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace rs
