/*
 * Maps a system error number to a short Chinese phrase for the user; numbers with no phrase of
 * their own fall back to the C library's text.
 */
#include "foundation/text/systemreason.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace rs {

QString SystemReason(int errorNumber)
{
    switch (errorNumber) {
    case EISDIR:
        return u"是一个文件夹"_s;
    case EACCES:
    // EACCES and EPERM read the same to the user, as do EMFILE and ENFILE.
    case EPERM:
        return u"权限不够"_s;
    case ENOSPC:
        return u"磁盘已满"_s;
    case EFBIG:
        return u"文件超过了允许的大小"_s;
    case EDQUOT:
        return u"磁盘配额已用完"_s;
    case EROFS:
        return u"磁盘是只读的"_s;
    case ENOENT:
        return u"文件或文件夹不存在"_s;
    case ENOTDIR:
        return u"路径中有一项不是文件夹"_s;
    case EEXIST:
        return u"已有同名的文件"_s;
    case ENAMETOOLONG:
        return u"文件名太长"_s;
    case EWOULDBLOCK:
        return u"另一个程序正在使用此文件"_s;
    case EMFILE:
    case ENFILE:
        return u"打开的文件太多"_s;
    case EIO:
        return u"磁盘读写出错"_s;
    case ELOOP:
        return u"路径中的链接太多"_s;
    default:
        // The strerror text is read with fromLocal8Bit.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

} // namespace rs
