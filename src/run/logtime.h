#pragma once

#include <QDateTime>
#include <QString>

namespace rs {

// Log lines start with the local time as hours, minutes and seconds.
inline QString logTime()
{
    const QTime now = QTime::currentTime();
    const auto two = [](int value, char16_t *at) {
        at[0] = char16_t(u'0' + value / 10);
        at[1] = char16_t(u'0' + value % 10);
    };
    char16_t text[8] = {0, 0, u':', 0, 0, u':', 0, 0};
    two(now.hour(), text);
    two(now.minute(), text + 3);
    two(now.second(), text + 6);
    return QString(reinterpret_cast<const QChar *>(text), 8);
}

// Summary lines show a date and a time.
inline QString logDateTime(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace rs
