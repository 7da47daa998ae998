#include "media/picturestore.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// A descriptor of a folder that may take pictures, closed when it goes.
class FolderHandle final
{
public:
    explicit FolderHandle(const QString &folder)
    {
        QString path = folder;
        while (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        const QByteArray native = QFile::encodeName(path);
        m_fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0) {
            const int number = errno;
            struct stat st = {};
            if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                m_error = u"图片文件夹是一个符号链接，为安全起见不写入："_s + folder;
            else
                m_error = u"无法打开图片文件夹 "_s + folder + u": "_s + systemText(number);
            return;
        }
        struct stat st = {};
        if (::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
            m_error = u"图片文件夹属于其他用户，为安全起见不写入："_s + folder;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    int fd() const { return m_fd; }
    const QString &error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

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

// The open temporary file, named by the picture it becomes, as the failure texts name it.
class PictureFile final : public QFile
{
public:
    explicit PictureFile(QString path) : m_path(std::move(path)) {}
    QString fileName() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

QString pictureFolderError(const QString &folder)
{
    return FolderHandle(folder).error();
}

PictureStore::PictureStore() = default;

PictureStore::~PictureStore()
{
    for (const int fd : std::as_const(m_deviceFds))
        ::close(fd);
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

    const FolderHandle dir(folder);
    if (dir.fd() >= 0) {
        for (int index = takenNumber(file.key); index <= LastIndex; ++index) {
            const QString itemName = candidate(index);
            m_createAttempts.fetch_add(1, std::memory_order_relaxed);
            const int fd = createNew(dir.fd(), itemName + extension);
            if (fd >= 0) {
                ::close(fd);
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
            // A name that is not taken but cannot be created: the folder is the problem, not the name.
            if (errno != EEXIST) {
                file.error = writeFailedText(folder + u'/' + itemName + extension, systemText(errno));
                break;
            }
        }
    } else {
        file.error = dir.error();
    }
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
    const FolderHandle dir(file.folder);
    if (dir.fd() < 0 || ::unlinkat(dir.fd(), QFile::encodeName(file.name + file.extension).constData(), 0) != 0)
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
    const FolderHandle dir(file.folder);
    if (dir.fd() < 0)
        return fail(dir.error());
    return writeAs(dir.fd(), file.name + file.extension, file.path, fill);
}

bool PictureStore::copy(const QString &source, const QString &folder, const QString &fileName)
{
    const FolderHandle dir(folder);
    if (dir.fd() < 0)
        return false;
    struct stat st = {};
    if (::fstatat(dir.fd(), QFile::encodeName(fileName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const Result<void> copied =
        writeAs(dir.fd(), fileName, folder + u'/' + fileName, [&in](QFileDevice &out) -> Result<void> {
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

Result<void> PictureStore::writeAs(int folderFd, const QString &fileName, const QString &path, const Fill &fill)
{
    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(fileName);
        fd = createNew(folderFd, temporary);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(writeFailedText(path, systemText(errno)));
    const QByteArray nativeTemporary = QFile::encodeName(temporary);

    Result<void> result;
    {
        PictureFile device(path);
        if (!device.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            result = fail(writeFailedText(path, device.errorString()));
        } else {
            result = fill(device);
            if (result && !device.flush())
                result = fail(writeFailedText(path, device.errorString()));
        }
    }
    if (::close(fd) != 0 && result)
        result = fail(writeFailedText(path, systemText(errno)));
    if (result &&
        ::renameat(folderFd, nativeTemporary.constData(), folderFd, QFile::encodeName(fileName).constData()) != 0)
        result = fail(writeFailedText(path, systemText(errno)));
    if (!result) {
        ::unlinkat(folderFd, nativeTemporary.constData(), 0);
        return result;
    }
    markWritten(folderFd);
    return result;
}

void PictureStore::markWritten(int folderFd)
{
    struct stat st = {};
    if (::fstat(folderFd, &st) != 0) {
        ::syncfs(folderFd);
        return;
    }
    const auto device = static_cast<quint64>(st.st_dev);
    std::lock_guard lock(m_mutex);
    if (!m_deviceFds.contains(device)) {
        const int kept = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (kept < 0) {
            // With no descriptor to sync it by later, the picture is synced now.
            ::syncfs(folderFd);
            return;
        }
        m_deviceFds.insert(device, kept);
    }
    m_unsynced.insert(device, true);
}

bool PictureStore::syncWritten()
{
    std::vector<int> fds;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_unsynced.cbegin(); it != m_unsynced.cend(); ++it)
            fds.push_back(m_deviceFds.value(it.key(), -1));
        m_unsynced.clear();
    }
    bool ok = true;
    for (const int fd : fds) {
        if (fd >= 0 && ::syncfs(fd) != 0)
            ok = false;
    }
    return ok;
}

} // namespace rs
