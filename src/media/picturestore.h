#pragma once

#include "foundation/text/result.h"
#include "media/picturefiles.h"

#include <QByteArrayView>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace rs {

// The open temporary file a picture's bytes go to, written straight through its descriptor, which stays the
// store's; named by the picture it becomes (as failure texts name it). It keeps the first bytes written, so that
// they can be checked without reading the file back.
class PictureFile final : public QIODevice
{
public:
    PictureFile(int fd, QString path) : m_fd(fd), m_path(std::move(path)) { open(QIODevice::WriteOnly); }
    QString fileName() const { return m_path; }
    // The first bytes written, up to HeadBytes.
    QByteArrayView head() const { return QByteArrayView(m_head, m_headSize); }
    bool isSequential() const override { return true; }

    static constexpr qsizetype HeadBytes = 8;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    int m_fd;
    QString m_path;
    char m_head[HeadBytes] = {};
    qsizetype m_headSize = 0;
};

// The picture files of one product run. Every file is made relative to a descriptor of its folder, opened without
// following a link and checked to be a folder of this user, and never through a link: a name is reserved by an
// exclusive create, the bytes go to a temporary file made the same way, which then takes the name (the two names
// are swapped; where the file system cannot swap, by a rename over the reservation).
//
// The reservation, now empty under the temporary name, takes the bytes of the folder's next picture, or moves to
// take those of the first picture of another folder on the same file system: opened again without following a
// link, and used only while it is still this user's empty file with no other name. So a picture costs one new file,
// not two, and the store's unused files are removed when it ends (a killed run leaves them to the next run's start,
// as it leaves temporary files).
//
// A folder is opened once and kept open while pictures go to it (the folders used last, up to a bound), so that a
// picture costs no lookup of its folder's path; a folder removed meanwhile is opened again by its path.
//
// A picture is not synced on its own: the run's writer calls syncWritten() once per batch, before it syncs the
// save file, so the pictures a row names reach the disk before the row does. A crash leaves the reserved empty file
// or the temporary file, never a torn picture under its name: until that sync a picture's name may hold an empty
// file after a power cut, as it does while the picture is downloaded.
//
// Within a folder, the next number to try is kept per name, so that N pictures of one name cost O(N) creates.
// Thread-safe: the workers of a run share one store.
class PictureStore final
{
public:
    PictureStore();
    ~PictureStore();
    PictureStore(const PictureStore &) = delete;
    PictureStore &operator=(const PictureStore &) = delete;

    // Reserves the first free name of `name` in `folder`: the name itself, then name_1, name_2, ... (OnCollision),
    // or name_N from `firstNumber` on (Always). A folder that takes no file (missing, a link, another user's)
    // gives a file with `created` false, its first candidate as the path and the reason in `error`.
    ReservedFile reserve(const QString &folder, const QString &name, const QString &extension,
                         PictureNumbering numbering, int firstNumber = 1);
    // Gives a reserved name back: removes its file and lets its number be taken again.
    void release(const ReservedFile &file);

    // Writes the picture of a reserved name: `fill` writes the bytes into the open temporary file (each write goes
    // to the file as it is made); when it succeeds, the file takes the reserved name. Otherwise the
    // temporary file is removed and the reserved name keeps its empty file. The failure text is fill's, or why the
    // file could not be made or renamed.
    using Fill = std::function<Result<void>(PictureFile &file)>;
    Result<void> write(const ReservedFile &file, const Fill &fill);

    // Copies the picture at `source` into `folder` as `fileName`, unless a file of that name is there: through a
    // temporary file that takes the name, like a download. False when it could not.
    bool copy(const QString &source, const QString &folder, const QString &fileName);

    // Every picture written so far is on the disk: one sync of each file system a picture was written to since the
    // last call. False when a sync failed.
    bool syncWritten();

    // Create attempts of reserve() so far.
    qint64 createAttempts() const { return m_createAttempts.load(std::memory_order_relaxed); }

    // How many folders are kept open at most, besides one per file system written to.
    static constexpr int KeptFolders = 32;

private:
    struct Folder;
    using FolderPtr = std::shared_ptr<Folder>;
    // The open folder at `path`: the one kept, else opened now (and kept when it takes files).
    FolderPtr folder(const QString &path);
    // Forgets the folder kept for `path` when it is `stale`, so that the next use opens the path again.
    void forget(const QString &path, const FolderPtr &stale);
    // Runs `act` in the folder; when it fails with ENOENT in a folder kept open (removed since, perhaps made
    // again), once more in the folder opened again by its path. `act` gives true when done, false with errno set.
    template <typename Act> bool inFolder(const QString &path, FolderPtr &dir, Act act);
    // Writes the temporary file `temporary`, open as `fd`, through `fill`, closes it and gives it `fileName`;
    // removes it when that fails.
    Result<void> fillAndName(const FolderPtr &dir, int fd, const QByteArray &temporary, const QString &fileName,
                             const QString &path, const Fill &fill);
    // A temporary file for the picture `fileName` in `dir`, open as `fd`: an unused file of the folder, else one of
    // another folder moved here, else a new one. Its name, or empty with errno.
    QByteArray takeTemporary(const FolderPtr &dir, const QString &fileName, int &fd);
    int takenNumber(const QString &key) const;
    void markWritten(const FolderPtr &dir);

    struct KeptFolder
    {
        FolderPtr folder;
        quint64 lastUse = 0;
    };

    mutable std::mutex m_mutex;
    QHash<QString, int> m_next;                // per folder and name: candidates before this index are taken
    QHash<QString, KeptFolder> m_folders;      // open folders by path, the ones used last
    quint64 m_uses = 0;                        // the clock of lastUse
    QHash<quint64, FolderPtr> m_deviceFolders; // one open folder per file system written to
    QHash<quint64, bool> m_unsynced;           // file systems written to since the last sync
    std::atomic<qint64> m_createAttempts = 0;
};

// Why a folder may not take pictures (a link, not a folder, another user's, missing), or empty when it may.
QString pictureFolderError(const QString &folder);

} // namespace rs
