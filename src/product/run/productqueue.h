#pragma once

#include "foundation/database/database.h"
#include "listing/productstore.h"

#include <QDateTime>
#include <QList>

#include <mutex>

namespace rs {

// The product run's access to the pending products: claims by the workers and the removal of written products by
// the writer. All of it goes through one connection, one call at a time: claims are serialised anyway, and a
// connection that alone changes the list keeps its page cache, where one connection per worker would re-read the
// pages that every other worker's claim has just changed.
//
// Claims are taken from the list a batch at a time (one write for as many products as there are workers) and
// handed out one by one in ID order. Products claimed but not yet handed out when the run ends are released with
// every other claim of the run.
class ProductQueue final
{
public:
    Result<void> open(const QString &databasePath, int batchSize);

    ClaimOutcome takeNext(const QString &saveFile, const QString &keyword);
    // Records the products of these rows as written to saveFile at `at` and removes them from the list, all in one
    // transaction. Empty, or the engine's text when that failed (nothing of it is kept then).
    QString removeWritten(const QList<qint64> &rowIds, const QString &saveFile, const QDateTime &at);

private:
    std::mutex m_turn;
    Database m_db;
    int m_batchSize = 1;
    QList<ClaimOutcome> m_ready;
    qsizetype m_nextReady = 0;
};

} // namespace rs
