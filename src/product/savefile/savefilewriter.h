#pragma once

#include "foundation/text/result.h"
#include "product/savefile/savefile.h"
#include "run/runthreads.h"

#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace rs {

// One formatted product line and the ID of its product's row in the product list.
struct PendingRow final
{
    qint64 RowId = 0;
    QString Text;
};

// The single writer of a product run. Product workers hand it whole lines (append); a thread of the run takes
// everything they handed in every 100 ms and appends it to the save file in one go, which it then syncs to the
// disk. Only after that does it report the row IDs of that batch as written, so the run removes a product from its
// pending list once its line is on the disk and never before: a failed write, a stop or a crash leaves the product
// pending.
//
// The output buffer, WriterOk and WriterError are guarded by the writer's own lock, which is held only to move rows
// in or out (never during the disk write), so a worker may call append while it holds the run's lock. Handlers are
// called without that lock.
class SaveFileWriter final
{
public:
    struct Handlers
    {
        // After a batch is on the disk, on the writer thread; the IDs in file order.
        std::function<void(const QList<qint64> &rowIds)> written;
        // Before a batch is written, on the writer thread: makes what its rows name (their pictures) durable.
        // False fails the batch like a failed write.
        std::function<bool()> beforeWrite;
    };

    // file: the run's opened save file (SaveFile::open); the writer owns it and closes it when it ends.
    explicit SaveFileWriter(std::unique_ptr<SaveFile> file, Handlers handlers,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    // Closes the input and waits until the writer has ended: whatever is buffered is written first.
    ~SaveFileWriter();
    SaveFileWriter(const SaveFileWriter &) = delete;
    SaveFileWriter &operator=(const SaveFileWriter &) = delete;

    // Starts the writer on a thread of the run, which ends once the input is closed and the buffer written, or at
    // a failed write.
    void start(RunThreads &threads);

    // Hands a line to the writer. Fails once the writer has failed (with writerError()) or its input is closed; the
    // row is then not written and its product stays pending.
    Result<void> append(PendingRow row);

    // No more rows will come: all product workers are done, or the run was stopped. The writer writes what is
    // buffered, closes the file and ends.
    void closeInput();
    // Blocks until the writer has ended (its thread does nothing more with it).
    void wait();

    bool writerOk() const;
    QString writerError() const;
    // Rows handed in but not on the disk: those of the failed write and those buffered after it. Complete once the
    // writer has ended; empty when every write succeeded.
    QList<PendingRow> unwrittenRows() const;
    qint64 writtenRowCount() const;

private:
    void run();
    void fail(const QString &text, QList<PendingRow> batch);
    void ended();

    std::unique_ptr<SaveFile> m_file;
    Handlers m_handlers;
    std::chrono::milliseconds m_interval;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<PendingRow> m_buffer; // OutputBuffer
    bool m_ok = true;           // WriterOk
    QString m_error;            // WriterError
    bool m_inputClosed = false;
    bool m_started = false;
    bool m_ended = false;
    std::condition_variable m_endedChanged;
    QList<PendingRow> m_unwritten;
    qint64 m_writtenRows = 0;
};

} // namespace rs
