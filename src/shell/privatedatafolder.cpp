#include "shell/privatedatafolder.h"

#include "foundation/database/schema.h"
#include "foundation/settings/settingslists.h"
#include "shell/datafolderlock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString failure(const QString &path, int code)
{
    return QDir::toNativeSeparators(path) + u": "_s + QString::fromLocal8Bit(std::strerror(code));
}

// Changes the mode through a descriptor of the object itself, opened without following a link, so that a link
// put in its place never hands the change to its target. A missing object is no failure.
void restrict(const QString &path, mode_t mode, bool folder, QStringList &failures)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        // ELOOP: a link; ENOTDIR: no folder.
        if (errno != ENOENT && errno != ELOOP)
            failures.append(failure(path, errno));
        return;
    }
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 07777) != mode &&
        (folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) && ::fchmod(fd, mode) != 0)
        failures.append(failure(path, errno));
    ::close(fd);
}

} // namespace

QStringList MakeDataFolderPrivate(const QString &dataDir)
{
    QStringList failures;
    const QDir data(dataDir);
    const QDir settings(data.filePath(u"settings"_s));
    restrict(data.absolutePath(), S_IRWXU, true, failures);
    restrict(settings.absolutePath(), S_IRWXU, true, failures);

    QStringList files;
    const QString database = data.filePath(DatabaseFileName.toString());
    files << database << database + u"-wal"_s << database + u"-shm"_s << database + u"-journal"_s
          << data.filePath(DataFolderLock::fileName()) << settings.filePath(u"settings.ini"_s)
          << settings.filePath(u"settings_bak.ini"_s);
    for (std::size_t i = 0; i < SettingsListCount; ++i)
        files << settings.filePath(listFileName(static_cast<SettingsList>(i)));
    for (const QString &file : std::as_const(files))
        restrict(file, S_IRUSR | S_IWUSR, false, failures);
    return failures;
}

} // namespace rs
