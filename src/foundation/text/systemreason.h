#pragma once

#include <QString>

namespace rs {

// A system error number in words a seller reads ("是一个文件夹", "权限不够", "磁盘已满"); the system's own text
// for the numbers without words of ours.
QString SystemReason(int errorNumber);

} // namespace rs
