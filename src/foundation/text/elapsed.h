#pragma once

#include <QString>
#include <QTime>

namespace rs {

// "h 小时 m 分 s 秒", leaving out hours or minutes that are zero ("1 小时 5 秒", "2 分 0 秒", "7 秒"). Whole days
// are not shown.
QString ElapsedText(QTime time);
// The same for a duration in milliseconds (its time of day: whole days dropped).
QString ElapsedText(qint64 elapsedMs);

} // namespace rs
