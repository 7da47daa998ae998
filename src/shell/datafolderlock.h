#pragma once

#include <QString>

namespace rs {

// The process named in a data folder's lock file.
struct DataFolderHolder
{
    qint64 pid = 0; // 0: the file named none
    QString program;
};

// A data folder is used by one program at a time. The program holds an exclusive advisory lock (flock) on the file
// `ruoshan.lock` in it for as long as it runs; the kernel drops the lock when the process ends, however it ends, so
// a killed program never blocks the next start. The holder writes its pid and program name into the file, for the
// message of a start that is refused.
class DataFolderLock final
{
public:
    enum class Outcome { Acquired, Held, Failed };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // Takes the folder's lock without waiting. Held: another open of the lock file holds it (holder() names the
    // process); Failed: the lock file cannot be opened or locked (error() says why).
    Outcome acquire(const QString &dataDir);
    void release();
    bool isAcquired() const { return m_fd >= 0; }

    const DataFolderHolder &holder() const { return m_holder; }
    const QString &error() const { return m_error; }

    static QString fileName();

private:
    int m_fd = -1;
    DataFolderHolder m_holder;
    QString m_error;
};

} // namespace rs
