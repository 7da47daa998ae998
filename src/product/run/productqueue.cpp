/*
 * Hands pending products to the worker threads from a batch buffered here, and removes products
 * once they are written. Every call holds m_turn for its whole length, so claims and removals
 * never overlap on the one connection. takeNext refills m_ready through ProductStore::ClaimPending
 * only after every buffered claim has been handed out. removeWritten records and deletes each row
 * inside one transaction.
 */
#include "product/run/productqueue.h"

#include "listing/exportrecord.h"

#include <algorithm>

namespace rs {

Result<void> ProductQueue::open(const QString &databasePath, int batchSize)
{
    std::lock_guard turn(m_turn);
    // Clamps the batch so that a zero or negative size still claims one product at a time.
    m_batchSize = std::max(1, batchSize);
    // Reopening throws away any claims that were buffered but not yet handed out.
    m_ready.clear();
    m_nextReady = 0;
    return m_db.open(databasePath);
}

ClaimOutcome ProductQueue::takeNext(const QString &saveFile, const QString &keyword)
{
    std::lock_guard turn(m_turn);
    if (!m_db.isOpen())
        return {ClaimOutcome::Status::Failed, 0, {}, {}, QStringLiteral("the product list is closed")};
    // The index is reset before the refill, so the new batch is handed out from its first entry.
    if (m_nextReady == m_ready.size()) {
        m_nextReady = 0;
        if (const Result<void> claimed = ProductStore(m_db).ClaimPending(saveFile, keyword, m_batchSize, m_ready);
            !claimed)
            return {ClaimOutcome::Status::Failed, 0, {}, {}, claimed.error()};
        if (m_ready.isEmpty())
            return {};
    }
    return m_ready.at(m_nextReady++);
}

QString ProductQueue::removeWritten(const QList<qint64> &rowIds, const QString &saveFile, const QDateTime &at)
{
    std::lock_guard turn(m_turn);
    if (!m_db.isOpen())
        return QStringLiteral("the product list is closed");
    Transaction transaction(m_db);
    if (!transaction.ok())
        return transaction.error();
    ExportRecord record(m_db);
    for (const qint64 id : rowIds) {
        // The first row that fails returns its error before the commit.
        if (const Result<void> removed = record.recordAndRemove(id, saveFile, at); !removed)
            return removed.error();
    }
    if (const Result<void> committed = transaction.commit(); !committed)
        return committed.error();
    return {};
}

} // namespace rs
