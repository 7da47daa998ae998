/*
 * Checks, before a run writes its save file, that the file's folder exists and can take it, and
 * that an existing file there can be opened for writing. Each failing system call becomes a
 * message built from its errno. PrepareSaveFileFolder first makes the missing folders with
 * makeFolders, then asks access for write and search rights. CheckExistingSaveFile looks at the
 * file itself. An empty result means the check passed.
 */
#include "shell/savefilefolder.h"

#include "foundation/text/systemreason.h"
#include "product/savefile/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// mkdir for each missing folder of the path, top down; 0 or the system error number of the first that failed.
int makeFolders(const QString &folder)
{
    // cleanPath drops empty, "." and ".." parts, so "/a//b/./c" is walked as "/", then "/a",
    // "/a/b" and "/a/b/c"; the leading empty part from split is skipped.
    const QString clean = QDir::cleanPath(folder);
    const QStringList parts = clean.split(u'/');
    QString path = clean.startsWith(u'/') ? u"/"_s : QString();
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
        path += part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat info;
        // EEXIST alone is not enough: a plain file with the folder's name gives ENOTDIR rather
        // than being walked past.
        if (error == EEXIST && ::stat(native.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            return ENOTDIR;
        }
        // A folder that exists but cannot be searched or made is judged by the parts below it.
        if (error == EEXIST || (error == EACCES && ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
            continue;
        // Any other error, such as EROFS, stops the walk and is reported against the whole folder.
        return error;
    }
    return 0;
}

QString folderText(const QString &folder, int errorNumber)
{
    return u"无法使用“保存文件”所在的文件夹："_s + QDir::toNativeSeparators(folder) + u"（"_s +
           SystemReason(errorNumber) + u"）！请换一个保存位置。"_s;
}

} // namespace

QString PrepareSaveFileFolder(const QString &saveFile)
{
    const QString folder = QFileInfo(saveFile).absolutePath();
    if (const int error = makeFolders(folder); error != 0)
        return folderText(folder, error);
    // makeFolders lets an existing folder it cannot search pass, so the final rights are checked
    // here; errno still holds the failure from access.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return folderText(folder, errno);
    return {};
}

QString CheckExistingSaveFile(const QString &saveFile)
{
    const QByteArray native = QFile::encodeName(saveFile);
    struct stat info;
    // Any stat failure, not just ENOENT, counts as "not there yet" and passes.
    if (::stat(native.constData(), &info) != 0)
        return {};
    // A folder at the save file's path can never be opened O_RDWR, so EISDIR is reported directly.
    if (S_ISDIR(info.st_mode))
        return saveFileOpenFailedText(EISDIR);
    // O_NONBLOCK keeps a FIFO at the path from blocking the open; the descriptor only proves the
    // right and is closed at once.
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return saveFileOpenFailedText(errno);
    ::close(fd);
    return {};
}

} // namespace rs
