#include "shell/productlist.h"

#include "foundation/database/datamodule.h"

using namespace Qt::StringLiterals;

namespace rs {

ProductStore ProductList::store()
{
    return ProductStore(m_data.db());
}

bool ProductList::readListView(const ListViewQuery &query, qint64 afterId, int limit, QList<ListedProduct> &rows,
                               QString &error)
{
    return store().readListView(query, afterId, limit, rows, error);
}

qint64 ProductList::countListView(const ListViewQuery &query)
{
    return store().countListView(query);
}

InsertOutcome ProductList::addProducts(const QStringList &links, const QString &saveFile)
{
    return store().InsertProducts(pendingTitle(), links, saveFile);
}

DbResult ProductList::relabel(const QString &saveFile)
{
    return store().RelabelAll(saveFile, false);
}

DbResult ProductList::clear()
{
    return store().ClearAll();
}

DbResult ProductList::dropDuplicates(DuplicateKey key)
{
    return store().RemoveDuplicates(key);
}

ScratchSelection ProductList::selectRows(const QList<qint64> &ids)
{
    QStringList keys;
    keys.reserve(ids.size());
    for (const qint64 id : ids)
        keys.append(QString::number(id));
    return m_data.SelectionToScratch(keys, u"ID"_s);
}

QString ProductList::selectedText(SelectionColumns columns, DbResult *result)
{
    return store().SelectionText(columns, result);
}

DbResult ProductList::deleteSelected()
{
    return store().DeleteSelection();
}

} // namespace rs
