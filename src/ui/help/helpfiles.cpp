#include "ui/help/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Made below the temporary directory when first needed (and again should it have gone); no other user can enter
// it, so nothing can be planted in it. The last one made is removed when the program ends.
class PrivateHelpFolder final
{
public:
    PrivateHelpFolder() = default;
    ~PrivateHelpFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    PrivateHelpFolder(const PrivateHelpFolder &) = delete;
    PrivateHelpFolder &operator=(const PrivateHelpFolder &) = delete;

    // Empty when no folder can be made.
    QString path()
    {
        if (m_path.isEmpty() || !stillOurs()) {
            QByteArray name = QFile::encodeName(QDir::tempPath() + u"/ruoshan-help-XXXXXX"_s);
            m_path = ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
        }
        return m_path;
    }

private:
    bool stillOurs() const
    {
        struct stat info;
        return ::lstat(QFile::encodeName(m_path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
    }

    QString m_path;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Creates the file with the bytes; a page written earlier in this run is kept when it is still our regular file.
bool writeHelpFile(const QString &target, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(target);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        struct stat info;
        return errno == EEXIST && ::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_uid == ::geteuid() && info.st_size == bytes.size();
    }
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    ::unlink(native.constData());
    return false;
}

} // namespace

QUrl helpFileUrl(const QString &page)
{
    initHelpResources();
    const qsizetype hash = page.indexOf(u'#');
    const QString path = hash < 0 ? page : page.left(hash);
    const QString anchor = hash < 0 ? QString() : page.mid(hash + 1);
    QString name = path.section(u'/', -1);
    name = name.left(name.lastIndexOf(u'.')) + u".html"_s;
    const QString resource = u":/help/"_s + name;

    static PrivateHelpFolder folder;
    static QMutex mutex;
    QUrl url(u"qrc:/help/"_s + name);
    QFile source(resource);
    const QMutexLocker lock(&mutex);
    if (const QString folderPath = folder.path(); !folderPath.isEmpty() && source.open(QIODevice::ReadOnly)) {
        const QString target = folderPath + u'/' + name;
        if (writeHelpFile(target, source.readAll()))
            url = QUrl::fromLocalFile(target);
    }
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

} // namespace rs
