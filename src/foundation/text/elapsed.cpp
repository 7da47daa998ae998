/*
 * Formats a duration as hours, minutes and seconds in Chinese words, leaving out zero hours or
 * minutes; the seconds are always shown.
 */
#include "foundation/text/elapsed.h"

using namespace Qt::StringLiterals;

namespace rs {
namespace {

QString elapsed(int h, int m, int s)
{
    if (h != 0 && m != 0)
        return u"%1 小时 %2 分 %3 秒"_s.arg(h).arg(m).arg(s);
    if (h != 0)
        return u"%1 小时 %2 秒"_s.arg(h).arg(s);
    if (m != 0)
        return u"%1 分 %2 秒"_s.arg(m).arg(s);
    return u"%1 秒"_s.arg(s);
}

} // namespace

QString ElapsedText(QTime time)
{
    return time.isValid() ? elapsed(time.hour(), time.minute(), time.second()) : elapsed(0, 0, 0);
}

QString ElapsedText(qint64 elapsedMs)
{
    constexpr qint64 Day = 24 * 3600 * 1000;
    // % keeps the sign of a negative value, so -1000 ms stays -1000, is shifted to 86399000, and
    // reads 23 小时 59 分 59 秒.
    qint64 ms = elapsedMs % Day;
    if (ms < 0)
        ms += Day;
    const auto seconds = static_cast<int>(ms / 1000);
    return elapsed(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace rs
