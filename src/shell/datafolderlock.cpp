#include "shell/datafolderlock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray readFile(int fd)
{
    QByteArray bytes;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || bytes.size() > 4096)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

DataFolderHolder parseHolder(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    DataFolderHolder holder;
    holder.pid = lines.value(0).trimmed().toLongLong();
    holder.program = QString::fromUtf8(lines.value(1).trimmed());
    return holder;
}

bool isRunning(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// The holder writes its name just after it took the lock: a start that comes in between reads the name of the
// holder before it (or nothing) and waits a moment for the new one.
DataFolderHolder readHolder(int fd)
{
    DataFolderHolder holder;
    for (int attempt = 0; attempt < 40; ++attempt) {
        holder = parseHolder(readFile(fd));
        if (isRunning(holder.pid))
            break;
        QThread::msleep(25);
    }
    return holder;
}

QByteArray holderText()
{
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = u"ruoshan"_s;
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n';
}

} // namespace

DataFolderLock::~DataFolderLock()
{
    release();
}

QString DataFolderLock::fileName()
{
    return u"ruoshan.lock"_s;
}

DataFolderLock::Outcome DataFolderLock::acquire(const QString &dataDir)
{
    release();
    m_holder = {};
    m_error.clear();
    const QString path = QDir(dataDir).filePath(fileName());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = u"无法打开 "_s + QDir::toNativeSeparators(path) + u"："_s + systemError(errno);
        return Outcome::Failed;
    }
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK)
            m_holder = readHolder(fd);
        else
            m_error = u"无法锁定 "_s + QDir::toNativeSeparators(path) + u"："_s + systemError(code);
        ::close(fd);
        return code == EWOULDBLOCK ? Outcome::Held : Outcome::Failed;
    }
    // Without its name in the file the lock still holds; only a refused start's message would lack the pid.
    const QByteArray text = holderText();
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0);
    }
    m_fd = fd;
    return Outcome::Acquired;
}

void DataFolderLock::release()
{
    // The file stays: removing it would let a start that opened it a moment before lock a file no longer in the
    // folder, beside a new one.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace rs
