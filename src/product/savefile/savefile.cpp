#include "product/savefile/savefile.h"

#include "foundation/text/systemreason.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

constexpr char LineEnd[] = {'\r', 0, '\n', 0};

// Reads exactly len bytes at offset; false on an error or an early end.
bool readAt(int fd, qint64 offset, char *out, qint64 len)
{
    while (len > 0) {
        const ssize_t n = ::pread(fd, out, size_t(len), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        len -= n;
    }
    return true;
}

// The position just after the last CR LF that starts at an even offset (a whole UTF-16 pair), searching the first
// `limit` bytes; 0 when there is none, -1 on a read error.
qint64 endOfLastLine(int fd, qint64 limit)
{
    constexpr qint64 Window = 64 * 1024;
    qint64 end = limit & ~qint64(1);
    QByteArray buf;
    while (end >= 4) {
        const qint64 start = std::max<qint64>(0, end - Window);
        buf.resize(end - start);
        if (!readAt(fd, start, buf.data(), end - start))
            return -1;
        for (qint64 i = end - 4; i >= start; i -= 2) {
            if (std::memcmp(buf.constData() + (i - start), LineEnd, 4) == 0)
                return i + 4;
        }
        if (start == 0)
            break;
        end = start + 2; // a CR LF across the window's edge is seen by the next window
    }
    return 0;
}

void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Opens the save file without following a link at its name; -1 with errno, or with `refusal` set to the text of a
// link or another user's file.
int openOwnFile(const QString &path, int flags, QString &refusal)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int number = errno;
        struct stat st = {};
        if (number == ELOOP && ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            refusal = saveFileLinkText(path);
        errno = number;
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && st.st_uid != ::geteuid()) {
        ::close(fd);
        refusal = saveFileOtherUserText(path);
        errno = EPERM;
        return -1;
    }
    return fd;
}

int dataSync(int fd)
{
#if defined(__linux__)
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}

} // namespace

QString saveFileOpenFailedText(int errorNumber)
{
    return u"打开“保存文件”失败，错误号："_s + QString::number(errorNumber) + u"（"_s + SystemReason(errorNumber) +
           u"）！"_s + u"请重新下载，仍有问题请联系软件开发商！"_s;
}

QString saveFileWriteFailedText(int errorNumber)
{
    const QString reason = errorNumber == 0 ? QString() : u"（"_s + SystemReason(errorNumber) + u"）"_s;
    return u"写入“保存文件”失败"_s + reason + u"！请重新下载，仍有问题请联系软件开发商！"_s;
}

QString saveFileShortWriteText()
{
    return u"写入“保存文件”大小不符！请重新下载，仍有问题请联系软件开发商！"_s;
}

namespace {

QString layoutName(SaveFileLayout layout)
{
    return layout == SaveFileLayout::V5 ? u"淘宝助理V5.X版（表头%1列）"_s.arg(headerColumnCount(layout))
                                        : u"淘宝助理V4.X版（表头%1列）"_s.arg(headerColumnCount(layout));
}

} // namespace

QString saveFileLayoutMismatchText(std::optional<SaveFileLayout> fileLayout, SaveFileLayout current)
{
    const SaveFileLayout other = current == SaveFileLayout::V5 ? SaveFileLayout::V4 : SaveFileLayout::V5;
    const QString found =
        fileLayout ? u"“保存文件”是"_s + layoutName(*fileLayout) + u"的格式"_s
                   : u"“保存文件”的表头既不是"_s + layoutName(current) + u"的，也不是"_s + layoutName(other) + u"的"_s;
    return found + u"，而当前的“淘宝助理版本”是"_s + layoutName(current) + u"，无法在其末尾追加数据！"_s +
           u"请选择重写该文件，或者更换保存文件"_s +
           (fileLayout ? u"，或者把“淘宝助理版本”改回"_s + layoutName(*fileLayout) : QString()) + u"。"_s;
}

QString saveFileTailRepairedText(qint64 droppedBytes)
{
    return u"“保存文件”末尾有上次中断时没有写完的一行（"_s + QString::number(droppedBytes) + u" 字节），已经删除。"_s;
}

QString saveFileLinkText(const QString &path)
{
    return u"“保存文件”是一个符号链接，为安全起见不写入："_s + path;
}

QString saveFileOtherUserText(const QString &path)
{
    return u"“保存文件”属于其他用户，为安全起见不写入："_s + path;
}

QString saveFileAccessError(const QString &path)
{
    QString refusal;
    const int fd = openOwnFile(path, O_RDWR, refusal);
    if (fd < 0)
        return refusal.isEmpty() ? SystemReason(errno) : refusal;
    QString error;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        error = e == EWOULDBLOCK ? u"另一个程序正在使用此文件，进程无法访问。"_s : SystemReason(e);
    }
    ::close(fd); // closing the only descriptor also drops the lock when it was taken
    return error;
}

SaveFile::SaveFile(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}

SaveFile::~SaveFile()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

struct SaveFile::OpenError
{
    int number = 0; // the system error number, 0 when none applies
    QString text;
};

SaveFile::OpenError SaveFile::systemError(int number)
{
    return {number, saveFileOpenFailedText(number)};
}

SaveFile::OpenResult SaveFile::open(const QString &path, SaveFileMode mode, SaveFileLayout layout)
{
    QString refusal;
    const int fd = openOwnFile(path, O_RDWR | (mode == SaveFileMode::Replace ? O_CREAT : 0), refusal);
    if (fd < 0) {
        const int number = errno;
        if (!refusal.isEmpty())
            return {nullptr, std::move(refusal), number};
        OpenError error = systemError(number);
        return {nullptr, std::move(error.text), error.number};
    }
    // The file object owns the descriptor from here, so every way out closes it.
    std::unique_ptr<SaveFile> file(new SaveFile(path, fd));
    std::optional<OpenError> error = file->lockAndMeasure();
    if (!error) {
        if (mode == SaveFileMode::Replace || file->m_size == 0) {
            error = file->writeHeader(layout);
            if (!error && mode == SaveFileMode::Replace)
                syncFolderOf(path);
        } else {
            error = file->checkLayout(layout);
            if (!error)
                error = file->cutTornTail(layout);
        }
    }
    if (error)
        return {nullptr, std::move(error->text), error->number};
    return {std::move(file), {}, 0};
}

std::optional<SaveFile::OpenError> SaveFile::lockAndMeasure()
{
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return systemError(errno);
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        return systemError(errno);
    if (!S_ISREG(st.st_mode))
        return systemError(EINVAL);
    m_size = st.st_size;
    return std::nullopt;
}

std::optional<SaveFile::OpenError> SaveFile::writeHeader(SaveFileLayout layout)
{
    if (::ftruncate(m_fd, 0) != 0)
        return systemError(errno);
    m_size = 0;
    int error = 0;
    switch (append(saveFileHeaderBytes(layout), &error)) {
    case AppendStatus::Written:
        break;
    case AppendStatus::WriteFailed:
        return OpenError{error, saveFileWriteFailedText(error)};
    case AppendStatus::ShortWrite:
        return OpenError{0, saveFileShortWriteText()};
    }
    return std::nullopt;
}

std::optional<SaveFile::OpenError> SaveFile::checkLayout(SaveFileLayout layout)
{
    // Rows of one layout under the header of the other are rejected by the assistant. A header cut short by an
    // interrupted start is the start of the header, and the tail repair writes it again.
    const auto startsLike = [this](SaveFileLayout candidate, QByteArray &head) -> std::optional<bool> {
        const QByteArray header = saveFileHeaderBytes(candidate);
        head.resize(qMin<qint64>(m_size, header.size()));
        if (!readAt(m_fd, 0, head.data(), head.size()))
            return std::nullopt;
        return head == header.left(head.size());
    };
    QByteArray head;
    const SaveFileLayout other = layout == SaveFileLayout::V5 ? SaveFileLayout::V4 : SaveFileLayout::V5;
    const std::optional<bool> current = startsLike(layout, head);
    if (!current)
        return systemError(errno ? errno : EIO);
    if (*current)
        return std::nullopt;
    const std::optional<bool> previous = startsLike(other, head);
    if (!previous)
        return systemError(errno ? errno : EIO);
    return OpenError{0, saveFileLayoutMismatchText(*previous ? std::optional(other) : std::nullopt, layout)};
}

std::optional<SaveFile::OpenError> SaveFile::cutTornTail(SaveFileLayout layout)
{
    // Adding: the content must end with a whole line. The layout check let through only content that starts like
    // our header, so a last line without its end is one an interrupted run of ours left, and is cut off.
    char tail[4] = {};
    const bool even = m_size % 2 == 0;
    if (m_size >= 4 && !readAt(m_fd, m_size - 4, tail, 4))
        return systemError(errno ? errno : EIO);
    if (even && m_size >= 4 && std::memcmp(tail, LineEnd, 4) == 0)
        return std::nullopt;
    const qint64 keep = endOfLastLine(m_fd, m_size);
    if (keep < 0)
        return systemError(errno ? errno : EIO);
    const qint64 dropped = m_size - keep;
    if (keep == 0) {
        // Not even the header line is whole.
        if (std::optional<OpenError> error = writeHeader(layout))
            return error;
    } else {
        if (::ftruncate(m_fd, off_t(keep)) != 0 || dataSync(m_fd) != 0)
            return systemError(errno);
        m_size = keep;
    }
    m_tailNote = saveFileTailRepairedText(dropped);
    return std::nullopt;
}

bool SaveFile::rollback(qint64 size)
{
    if (::ftruncate(m_fd, off_t(size)) != 0)
        return false;
    dataSync(m_fd);
    return true;
}

SaveFile::AppendStatus SaveFile::append(const QByteArray &bytes, int *errorNumber)
{
    const iovec part{const_cast<char *>(bytes.constData()), size_t(bytes.size())};
    return appendParts({&part, 1}, bytes.size(), errorNumber);
}

SaveFile::AppendStatus SaveFile::append(std::span<const QStringView> texts, int *errorNumber)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        QByteArray bytes;
        for (const QStringView text : texts)
            appendUtf16Le(bytes, text);
        return append(bytes, errorNumber);
    } else {
        // The strings hold UTF-16LE already: the write gathers them without a copy.
        std::vector<iovec> parts;
        parts.reserve(texts.size());
        qint64 total = 0;
        for (const QStringView text : texts) {
            if (text.isEmpty())
                continue;
            parts.push_back({const_cast<char16_t *>(text.utf16()), size_t(text.size()) * 2});
            total += text.size() * 2;
        }
        return appendParts(parts, total, errorNumber);
    }
}

SaveFile::AppendStatus SaveFile::appendParts(std::span<const iovec> parts, qint64 total, int *errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    if (total == 0)
        return AppendStatus::Written;
    // One write when the parts fit the system's limit of a vectored write; a longer batch is several, and any
    // failure among them takes back all of it.
    qint64 written = 0;
    for (size_t first = 0; first < parts.size(); first += IOV_MAX) {
        const std::span<const iovec> chunk = parts.subspan(first, std::min<size_t>(IOV_MAX, parts.size() - first));
        qint64 chunkBytes = 0;
        for (const iovec &part : chunk)
            chunkBytes += qint64(part.iov_len);
        ssize_t n;
        do {
            n = ::pwritev(m_fd, chunk.data(), int(chunk.size()), off_t(m_size + written));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (errorNumber)
                *errorNumber = errno;
            rollback(m_size);
            return AppendStatus::WriteFailed;
        }
        if (n < chunkBytes) {
            rollback(m_size);
            return AppendStatus::ShortWrite;
        }
        written += n;
    }
    if (dataSync(m_fd) != 0) {
        // Whether the bytes reached the disk is unknown: take them back so that the rows stay pending.
        if (errorNumber)
            *errorNumber = errno;
        rollback(m_size);
        return AppendStatus::WriteFailed;
    }
    m_size += written;
    return AppendStatus::Written;
}

QStringList SaveFile::rowLinks() const
{
    QStringList links;
    constexpr qint64 Chunk = 1024 * 1024;
    QByteArray buf;
    QString pending;
    qint64 offset = 0;
    bool first = true;
    while (offset < m_size) {
        const qint64 len = std::min(Chunk, m_size - offset);
        buf.resize(len);
        if (!readAt(m_fd, offset, buf.data(), len))
            break;
        offset += len;
        QString text = pending + QString::fromUtf16(reinterpret_cast<const char16_t *>(buf.constData()), len / 2);
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = false;
        qsizetype from = 0;
        for (;;) {
            const qsizetype eol = text.indexOf(u"\r\n", from);
            if (eol < 0)
                break;
            const QStringView line = QStringView(text).mid(from, eol - from);
            from = eol + 2;
            if (!line.endsWith(u'\t'))
                continue; // the header line
            const QStringView fields = line.chopped(1);
            QStringView last = fields.mid(fields.lastIndexOf(u'\t') + 1);
            if (last.size() >= 2 && last.startsWith(u'"') && last.endsWith(u'"'))
                last = last.mid(1, last.size() - 2);
            links.append(last.toString());
        }
        pending = text.mid(from);
    }
    return links;
}

} // namespace rs
