#include "media/picturestore.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Candidates tried after the first: as many as the names ever took.
constexpr int LastIndex = 100000;

QString systemText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString writeFailedText(const QString &path, const QString &reason)
{
    return u"无法写入文件 "_s + path + u": "_s + reason;
}

uid_t thisUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

// A folder that may take pictures, opened without following a link and checked to be a folder of this user: its
// descriptor and file system, or -1 and why not.
struct OpenedFolder
{
    int fd = -1;
    quint64 device = 0;
    QString error;
};

OpenedFolder openFolder(const QString &folder)
{
    OpenedFolder opened;
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        struct stat st = {};
        if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            opened.error = u"图片文件夹是一个符号链接，为安全起见不写入："_s + folder;
        else
            opened.error = u"无法打开图片文件夹 "_s + folder + u": "_s + systemText(number);
        return opened;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || st.st_uid != thisUser()) {
        opened.error = u"图片文件夹属于其他用户，为安全起见不写入："_s + folder;
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    opened.device = static_cast<quint64>(st.st_dev);
    return opened;
}

QString folderKey(const QString &folder)
{
    QString key = folder;
    while (key.size() > 1 && key.endsWith(u'/'))
        key.chop(1);
    return key;
}

// Creates a file that did not exist, never through a link; the descriptor (open for reading too, so that what was
// written can be checked), or -1 with errno.
int createNew(int folderFd, const QString &fileName)
{
    const QByteArray native = QFile::encodeName(fileName);
    return ::openat(folderFd, native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The temporary file a picture's bytes go to: its name, a dot and six letters or digits.
QString temporaryName(const QString &fileName)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = fileName + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return name;
}

// Gives `take` new temporary names for the picture `fileName` until it takes one that was free: that name, or empty
// with errno. `take` gives false with errno EEXIST when the name is in use.
template <typename Take> QByteArray takeTemporaryName(const QString &fileName, Take take)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = QFile::encodeName(temporaryName(fileName));
        if (take(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Creates a temporary file for the picture `fileName` in a folder: its name, or empty with errno when no name could
// be created, and its descriptor in `fd`.
QByteArray createTemporary(int folderFd, const QString &fileName, int &fd)
{
    return takeTemporaryName(fileName, [&](const QByteArray &name) {
        fd = ::openat(folderFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0;
    });
}

// Whether a file is one of this user's empty files with no other name, as a file of the store left unused is.
bool isUnused(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size == 0 && st.st_uid == thisUser();
}

} // namespace

qint64 PictureFile::writeData(const char *data, qint64 length)
{
    qint64 written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd, data + written, static_cast<size_t>(length - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setErrorString(n < 0 ? systemText(errno) : systemText(ENOSPC));
            return -1;
        }
        written += n;
    }
    if (written > 0 && m_headSize < HeadBytes) {
        const auto more = static_cast<qsizetype>(std::min<qint64>(written, HeadBytes - m_headSize));
        std::copy_n(data, more, m_head + m_headSize);
        m_headSize += more;
    }
    return written;
}

struct PictureStore::Folder
{
    explicit Folder(OpenedFolder opened) : fd(opened.fd), device(opened.device), error(std::move(opened.error)) {}
    ~Folder()
    {
        if (fd < 0)
            return;
        for (const QByteArray &name : spares)
            ::unlinkat(fd, name.constData(), 0);
        ::close(fd);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // An unused file of the folder, opened for a picture's bytes: its name, or empty when none is left. A file
    // changed since it was left here is not used: its name goes, as every temporary name of the store does.
    QByteArray openUnused(int &temporaryFd)
    {
        for (QByteArray name = takeSpare(); !name.isEmpty(); name = takeSpare()) {
            if (openIfUnused(name, temporaryFd))
                return name;
        }
        return {};
    }

    // Moves an unused file of `from`, a folder on the same file system, here under a temporary name for the
    // picture `fileName`, and opens it: its name, or empty when `from` has none left or the move failed.
    QByteArray openMovedUnused(Folder &from, const QString &fileName, int &temporaryFd)
    {
        const QByteArray old = from.takeSpare();
        if (old.isEmpty())
            return {};
        const QByteArray name = takeTemporaryName(fileName, [&](const QByteArray &candidate) {
            return ::renameat2(from.fd, old.constData(), fd, candidate.constData(), RENAME_NOREPLACE) == 0;
        });
        if (name.isEmpty()) {
            ::unlinkat(from.fd, old.constData(), 0);
            return {};
        }
        return openIfUnused(name, temporaryFd) ? name : QByteArray();
    }

    bool hasUnused()
    {
        std::lock_guard lock(sparesMutex);
        return !spares.empty();
    }

    // Gives the written temporary file the picture's name, in place of its reservation. Swapping the two names
    // leaves the reservation under the temporary name, kept for a later picture: the same names as a rename over it,
    // but a file system that writes a file out when it is renamed over another (ext4 does, for files replaced
    // without a sync) lets it wait for the writer's grouped sync, and the folder gains no new file. False with
    // errno when the name could not be given.
    bool giveName(const QByteArray &temporary, const QByteArray &name)
    {
        if (swaps.load(std::memory_order_relaxed)) {
            if (::renameat2(fd, temporary.constData(), fd, name.constData(), RENAME_EXCHANGE) == 0) {
                struct stat st = {};
                const bool known = ::fstatat(fd, temporary.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
                if (known && S_ISDIR(st.st_mode)) {
                    // A folder stood at the name: it goes back, and the picture fails as a rename onto it would.
                    ::renameat2(fd, temporary.constData(), fd, name.constData(), RENAME_EXCHANGE);
                    errno = EISDIR;
                    return false;
                }
                if (known && isUnused(st))
                    keepUnused(temporary);
                else
                    ::unlinkat(fd, temporary.constData(), 0);
                return true;
            }
            if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
                swaps.store(false, std::memory_order_relaxed);
        }
        return ::renameat(fd, temporary.constData(), fd, name.constData()) == 0;
    }

    // Keeps the empty file at the temporary name `name` for a later picture, or removes it when enough are kept.
    void keepUnused(const QByteArray &name)
    {
        {
            std::lock_guard lock(sparesMutex);
            if (spares.size() < SparesKept) {
                spares.push_back(name);
                return;
            }
        }
        ::unlinkat(fd, name.constData(), 0);
    }

    const int fd;
    const quint64 device;
    const QString error;
    // Cleared once the file system has refused to swap two names.
    std::atomic<bool> swaps = true;

private:
    bool openIfUnused(const QByteArray &name, int &temporaryFd)
    {
        temporaryFd = ::openat(fd, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat st = {};
        if (temporaryFd >= 0 && ::fstat(temporaryFd, &st) == 0 && isUnused(st))
            return true;
        if (temporaryFd >= 0)
            ::close(temporaryFd);
        temporaryFd = -1;
        ::unlinkat(fd, name.constData(), 0);
        return false;
    }

    QByteArray takeSpare()
    {
        std::lock_guard lock(sparesMutex);
        if (spares.empty())
            return {};
        QByteArray name = std::move(spares.back());
        spares.pop_back();
        return name;
    }

    // About as many as pictures are written into one folder at once.
    static constexpr std::size_t SparesKept = 32;
    std::mutex sparesMutex;
    // Empty files left by pictures written here, under temporary names: each takes a later picture's bytes, here
    // or in another folder of the file system, so that a picture costs one new file (its reservation), not two.
    std::vector<QByteArray> spares;
};

QString pictureFolderError(const QString &folder)
{
    const OpenedFolder opened = openFolder(folder);
    if (opened.fd >= 0)
        ::close(opened.fd);
    return opened.error;
}

PictureStore::PictureStore() = default;

PictureStore::~PictureStore() = default;

PictureStore::FolderPtr PictureStore::folder(const QString &path)
{
    const QString key = folderKey(path);
    {
        std::lock_guard lock(m_mutex);
        if (const auto kept = m_folders.find(key); kept != m_folders.end()) {
            kept->lastUse = ++m_uses;
            return kept->folder;
        }
    }
    auto opened = std::make_shared<Folder>(openFolder(path));
    if (opened->fd < 0)
        return opened; // not kept: the folder may be made later
    FolderPtr evicted;
    std::lock_guard lock(m_mutex);
    if (const auto kept = m_folders.find(key); kept != m_folders.end()) {
        // Another worker opened it meanwhile.
        kept->lastUse = ++m_uses;
        return kept->folder;
    }
    if (m_folders.size() >= KeptFolders) {
        auto oldest = m_folders.begin();
        for (auto it = m_folders.begin(); it != m_folders.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        evicted = std::move(oldest->folder); // closed once no worker uses it
        m_folders.erase(oldest);
    }
    m_folders.insert(key, {opened, ++m_uses});
    return opened;
}

void PictureStore::forget(const QString &path, const FolderPtr &stale)
{
    FolderPtr gone;
    std::lock_guard lock(m_mutex);
    const auto kept = m_folders.find(folderKey(path));
    if (kept != m_folders.end() && kept->folder == stale) {
        gone = std::move(kept->folder);
        m_folders.erase(kept);
    }
}

template <typename Act> bool PictureStore::inFolder(const QString &path, FolderPtr &dir, Act act)
{
    dir = folder(path);
    if (dir->fd < 0)
        return false;
    if (act(dir->fd))
        return true;
    if (errno != ENOENT)
        return false;
    forget(path, dir);
    dir = folder(path);
    return dir->fd >= 0 && act(dir->fd);
}

QByteArray PictureStore::takeTemporary(const FolderPtr &dir, const QString &fileName, int &fd)
{
    if (QByteArray name = dir->openUnused(fd); !name.isEmpty())
        return name;
    // The first picture of a folder takes an unused file of the folder on the same file system used longest ago,
    // which would otherwise be removed when that folder is no longer kept open.
    FolderPtr from;
    {
        std::lock_guard lock(m_mutex);
        quint64 oldest = 0;
        for (const KeptFolder &kept : std::as_const(m_folders)) {
            if (kept.folder != dir && kept.folder->device == dir->device && (!from || kept.lastUse < oldest) &&
                kept.folder->hasUnused()) {
                from = kept.folder;
                oldest = kept.lastUse;
            }
        }
    }
    if (from) {
        if (QByteArray name = dir->openMovedUnused(*from, fileName, fd); !name.isEmpty())
            return name;
    }
    return createTemporary(dir->fd, fileName, fd);
}

int PictureStore::takenNumber(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_next.value(key, 0);
}

ReservedFile PictureStore::reserve(const QString &folder, const QString &name, const QString &extension,
                                   PictureNumbering numbering, int firstNumber)
{
    const bool always = numbering == PictureNumbering::Always;
    const auto candidate = [&](int index) {
        if (always)
            return name + u'_' + QString::number(firstNumber + index);
        return index == 0 ? name : name + u'_' + QString::number(index);
    };
    ReservedFile file;
    file.folder = folder;
    file.extension = extension;
    file.key = folder + u'\x1f' + name + extension + u'\x1f' + (always ? QString::number(firstNumber) : u"-"_s);

    FolderPtr dir;
    QString itemName;
    int index = 0;
    const bool created = inFolder(folder, dir, [&](int folderFd) {
        for (index = takenNumber(file.key); index <= LastIndex; ++index) {
            itemName = candidate(index);
            m_createAttempts.fetch_add(1, std::memory_order_relaxed);
            const int fd = createNew(folderFd, itemName + extension);
            if (fd >= 0) {
                ::close(fd);
                return true;
            }
            // A name that is not taken but cannot be created: the folder is the problem, not the name.
            if (errno != EEXIST)
                return false;
        }
        return false;
    });
    if (created) {
        {
            std::lock_guard lock(m_mutex);
            int &next = m_next[file.key];
            next = std::max(next, index + 1);
        }
        file.name = itemName;
        file.path = folder + u'/' + itemName + extension;
        file.index = index;
        file.created = true;
        return file;
    }
    if (dir->fd < 0)
        file.error = dir->error;
    else if (errno != EEXIST)
        file.error = writeFailedText(folder + u'/' + itemName + extension, systemText(errno));
    file.name = candidate(0);
    file.path = folder + u'/' + file.name + extension;
    if (file.error.isEmpty())
        file.error = writeFailedText(file.path, systemText(EEXIST));
    return file;
}

void PictureStore::release(const ReservedFile &file)
{
    if (!file.created)
        return;
    const QByteArray native = QFile::encodeName(file.name + file.extension);
    FolderPtr dir;
    if (!inFolder(file.folder, dir, [&](int folderFd) { return ::unlinkat(folderFd, native.constData(), 0) == 0; }))
        return;
    std::lock_guard lock(m_mutex);
    const auto next = m_next.find(file.key);
    if (next != m_next.end() && *next > file.index)
        *next = file.index;
}

Result<void> PictureStore::write(const ReservedFile &file, const Fill &fill)
{
    if (!file.created)
        return fail(file.error);
    const QString fileName = file.name + file.extension;
    FolderPtr dir;
    QByteArray temporary;
    int fd = -1;
    if (!inFolder(file.folder, dir, [&](int) { return !(temporary = takeTemporary(dir, fileName, fd)).isEmpty(); }))
        return fail(dir->fd < 0 ? dir->error : writeFailedText(file.path, systemText(errno)));
    return fillAndName(dir, fd, temporary, fileName, file.path, fill);
}

bool PictureStore::copy(const QString &source, const QString &folder, const QString &fileName)
{
    const QByteArray native = QFile::encodeName(fileName);
    FolderPtr dir;
    QByteArray temporary;
    int fd = -1;
    bool present = false;
    if (!inFolder(folder, dir, [&](int folderFd) {
            struct stat st = {};
            if (::fstatat(folderFd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                present = true;
                return true;
            }
            return !(temporary = takeTemporary(dir, fileName, fd)).isEmpty();
        }))
        return false;
    if (present)
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        ::close(fd);
        dir->keepUnused(temporary);
        return false;
    }
    const Result<void> copied =
        fillAndName(dir, fd, temporary, fileName, folder + u'/' + fileName, [&in](PictureFile &out) -> Result<void> {
            char buffer[64 * 1024];
            for (;;) {
                const qint64 n = in.read(buffer, sizeof buffer);
                if (n < 0)
                    return fail(in.errorString());
                if (n == 0)
                    return {};
                if (out.write(buffer, n) != n)
                    return fail(out.errorString());
            }
        });
    return bool(copied);
}

Result<void> PictureStore::fillAndName(const FolderPtr &dir, int fd, const QByteArray &temporary,
                                       const QString &fileName, const QString &path, const Fill &fill)
{
    Result<void> result;
    {
        PictureFile device(fd, path);
        result = fill(device);
    }
    if (::close(fd) != 0 && result)
        result = fail(writeFailedText(path, systemText(errno)));
    if (result && !dir->giveName(temporary, QFile::encodeName(fileName)))
        result = fail(writeFailedText(path, systemText(errno)));
    if (!result) {
        ::unlinkat(dir->fd, temporary.constData(), 0);
        return result;
    }
    markWritten(dir);
    return result;
}

void PictureStore::markWritten(const FolderPtr &dir)
{
    std::lock_guard lock(m_mutex);
    if (!m_deviceFolders.contains(dir->device))
        m_deviceFolders.insert(dir->device, dir);
    m_unsynced.insert(dir->device, true);
}

bool PictureStore::syncWritten()
{
    std::vector<FolderPtr> folders;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_unsynced.cbegin(); it != m_unsynced.cend(); ++it)
            folders.push_back(m_deviceFolders.value(it.key()));
        m_unsynced.clear();
    }
    bool ok = true;
    for (const FolderPtr &dir : folders) {
        if (dir && ::syncfs(dir->fd) != 0)
            ok = false;
    }
    return ok;
}

} // namespace rs
