#include "product/run/productqueue.h"

namespace rs {

DbResult ProductQueue::open(const QString &databasePath)
{
    std::lock_guard turn(m_turn);
    return m_db.open(databasePath);
}

ClaimOutcome ProductQueue::claimNext(const QString &saveFile, const QString &keyword)
{
    std::lock_guard turn(m_turn);
    if (!m_db.isOpen())
        return {ClaimOutcome::Status::Failed, 0, {}, {}, QStringLiteral("the product list is closed")};
    return ProductStore(m_db).ClaimNext(saveFile, keyword);
}

QString ProductQueue::removeWritten(const QList<qint64> &rowIds)
{
    std::lock_guard turn(m_turn);
    if (!m_db.isOpen())
        return QStringLiteral("the product list is closed");
    Transaction transaction(m_db);
    if (!transaction.ok())
        return transaction.error();
    ProductStore store(m_db);
    QString error;
    for (const qint64 id : rowIds) {
        if (!store.RemoveProduct(id, &error))
            return error;
    }
    if (const DbResult committed = transaction.commit(); !committed)
        return committed.error;
    return {};
}

} // namespace rs
