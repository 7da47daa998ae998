#pragma once

#include "product/savefile/savefileformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

struct iovec;

namespace rs {

enum class SaveFileMode {
    Replace, // start the file afresh: byte-order mark and header, any old content is lost
    Append   // keep the content and add the rows after it
};

// Texts of the save file's failures, as the run shows them, with the system's reason in words when there is one.
QString saveFileOpenFailedText(int errorNumber);
QString saveFileWriteFailedText(int errorNumber = 0);
QString saveFileShortWriteText();
QString saveFileTailRepairedText(qint64 droppedBytes);
QString saveFileLinkText(const QString &path);
QString saveFileOtherUserText(const QString &path);
// Why rows are not added to a file: its header is of the other layout (fileLayout), or of neither.
QString saveFileLayoutMismatchText(std::optional<SaveFileLayout> fileLayout, SaveFileLayout current);

// Why the file cannot be opened for reading and writing right now (it is missing, read-only, a link, another user's,
// or held by another run): a readable text, or empty when it can. The lock is only tried, never kept.
QString saveFileAccessError(const QString &path);

// The save file, opened for one run. The run holds an exclusive lock on it (flock on the open descriptor) from
// open to destruction, so a second run or a second program that locks the file is refused and never truncates or
// interleaves with it. Every append lands whole or not at all: a failed or short write is cut back, so the file
// holds whole rows only, and a successful append is on the disk (fdatasync) when it returns.
class SaveFile final
{
public:
    enum class AppendStatus { Written, WriteFailed, ShortWrite };

    struct OpenResult
    {
        std::unique_ptr<SaveFile> file; // null when the file could not be opened
        QString errorText;              // why not
        int errorNumber = 0;            // the system error number, 0 when none applies
    };

    // Replace creates the file when it is missing; Append wants an existing file. A link or another user's file is
    // refused: neither is opened through. Both take the lock first and
    // refuse a file locked elsewhere. Replace, and Append on an empty file, write the byte-order mark and the header.
    // Append refuses, untouched, a file that does not start with the mark and the header of `layout`.
    // Append checks the end of the content: a last line without CR LF (a row, or the header, torn by an interrupted
    // run) is cut off, and a header cut short is written again (tailRepairNote() tells).
    static OpenResult open(const QString &path, SaveFileMode mode, SaveFileLayout layout);

    ~SaveFile();
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // One write at the end of the file, then fdatasync. Anything but Written leaves the file as it was before.
    AppendStatus append(const QByteArray &bytes, int *errorNumber = nullptr);
    // The same for the UTF-16LE of the texts, one after another, written straight from the strings.
    AppendStatus append(std::span<const QStringView> texts, int *errorNumber = nullptr);

    const QString &path() const { return m_path; }
    qint64 size() const { return m_size; }
    // Set when opening cut a torn last row off; empty otherwise.
    const QString &tailRepairNote() const { return m_tailNote; }
    // The link column of every product line the file holds, in file order. The products in the file are done, so
    // a run that adds to the file drops these links from its pending list (a product written just before an
    // interruption may not have been removed there yet).
    QStringList rowLinks() const;

private:
    SaveFile(QString path, int fd);
    struct OpenError;
    static OpenError systemError(int number);
    // The steps of open(): the lock and the size; the header of a new content; the header of a content to add to;
    // a torn last row cut off.
    std::optional<OpenError> lockAndMeasure();
    std::optional<OpenError> writeHeader(SaveFileLayout layout);
    std::optional<OpenError> checkLayout(SaveFileLayout layout);
    std::optional<OpenError> cutTornTail(SaveFileLayout layout);
    bool rollback(qint64 size);
    AppendStatus appendParts(std::span<const iovec> parts, qint64 total, int *errorNumber);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_tailNote;
};

} // namespace rs
