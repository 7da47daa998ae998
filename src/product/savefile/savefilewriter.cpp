/*
 * Buffers finished product lines from worker threads and writes them to the save file in batches
 * from one run thread. append adds rows under the mutex; run takes the whole buffer after each
 * interval or on closeInput, writes it outside the lock and reports the IDs. On a failed write,
 * run calls fail and stops; on every path, run ends in ended, which closes the file and releases
 * wait().
 */
#include "product/savefile/savefilewriter.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace rs {

SaveFileWriter::SaveFileWriter(std::unique_ptr<SaveFile> file, Handlers handlers, std::chrono::milliseconds interval)
    : m_file(std::move(file)), m_handlers(std::move(handlers)), m_interval(interval)
{
    Q_ASSERT(m_file);
}

SaveFileWriter::~SaveFileWriter()
{
    // Closing first lets run write what is buffered and end; wait returns at once if start was
    // never called.
    closeInput();
    wait();
}

void SaveFileWriter::start(RunThreads &threads)
{
    {
        std::lock_guard lock(m_mutex);
        // This is set before the thread starts, so a later wait() cannot pass before the writer
        // has ended.
        m_started = true;
    }
    threads.start([this] { run(); });
}

Result<void> SaveFileWriter::append(PendingRow row)
{
    std::lock_guard lock(m_mutex);
    // The failure is checked before the closed state, so callers get writerError() once a write
    // has failed.
    if (!m_ok)
        return rs::fail(m_error);
    if (m_inputClosed)
        return rs::fail(u"“保存文件”已经关闭，不再写入数据！"_s);
    m_buffer.append(std::move(row));
    return {};
}

void SaveFileWriter::closeInput()
{
    {
        std::lock_guard lock(m_mutex);
        m_inputClosed = true;
    }
    m_wake.notify_all();
}

void SaveFileWriter::wait()
{
    std::unique_lock lock(m_mutex);
    m_endedChanged.wait(lock, [this] { return !m_started || m_ended; });
}

bool SaveFileWriter::writerOk() const
{
    std::lock_guard lock(m_mutex);
    return m_ok;
}

QString SaveFileWriter::writerError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

QList<PendingRow> SaveFileWriter::unwrittenRows() const
{
    std::lock_guard lock(m_mutex);
    return m_unwritten;
}

qint64 SaveFileWriter::writtenRowCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writtenRows;
}

void SaveFileWriter::run()
{
    std::vector<QStringView> texts;
    QList<qint64> ids;
    for (;;) {
        QList<PendingRow> batch;
        bool last = false;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, m_interval, [this] { return m_inputClosed; });
            // The swap takes every buffered row and leaves the buffer empty; the disk write then
            // runs without the lock.
            batch.swap(m_buffer);
            last = m_inputClosed;
        }
        if (!batch.isEmpty()) {
            texts.clear();
            ids.clear();
            ids.reserve(batch.size());
            // The views point into the rows of batch, which stays alive until append has returned.
            for (const PendingRow &row : std::as_const(batch)) {
                texts.push_back(row.Text);
                ids.append(row.RowId);
            }
            if (m_handlers.beforeWrite && !m_handlers.beforeWrite()) {
                fail(saveFileWriteFailedText(), std::move(batch));
                break;
            }
            int errorNumber = 0;
            const SaveFile::AppendStatus status = m_file->append(texts, &errorNumber);
            // On a failed or short write the loop stops at once; ended() still runs below and
            // closes the file.
            if (status != SaveFile::AppendStatus::Written) {
                fail(status == SaveFile::AppendStatus::ShortWrite ? saveFileShortWriteText()
                                                                  : saveFileWriteFailedText(errorNumber),
                     std::move(batch));
                break;
            }
            {
                std::lock_guard lock(m_mutex);
                m_writtenRows += batch.size();
            }
            if (m_handlers.written)
                m_handlers.written(ids);
        }
        if (last)
            break;
    }
    ended();
}

void SaveFileWriter::fail(const QString &text, QList<PendingRow> batch)
{
    std::lock_guard lock(m_mutex);
    m_ok = false;
    m_error = text;
    m_unwritten = std::move(batch);
    m_unwritten.append(std::move(m_buffer));
    m_buffer.clear();
}

void SaveFileWriter::ended()
{
    m_file.reset(); // unlocks and closes
    std::lock_guard lock(m_mutex);
    m_ended = true;
    // Under the lock: once a waiter sees the end, this thread touches the writer no more.
    m_endedChanged.notify_all();
}

} // namespace rs
