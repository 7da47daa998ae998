/*
 * Each operation on the product list or export record goes straight to a ProductStore or
 * ExportRecord built over the DataModule's database for that call, and its result is returned
 * unchanged. No state is held here apart from the DataModule reference. The selection methods
 * depend on call order: selectRows writes the chosen IDs to the scratch selection, and
 * selectedText and deleteSelected then work on whatever that selection holds. lastExports is the
 * one method with logic of its own: it maps links to offer keys and back.
 */
#include "shell/productlist.h"

#include "foundation/database/datamodule.h"

using namespace Qt::StringLiterals;

namespace rs {

ProductStore ProductList::store()
{
    // A new store is built on every call, so no store carries state from one operation to the
    // next.
    return ProductStore(m_data.db());
}

Result<QList<ListedProduct>> ProductList::readListView(const ListViewQuery &query, qint64 afterId, int limit)
{
    return store().readListView(query, afterId, limit);
}

qint64 ProductList::countListView(const ListViewQuery &query)
{
    return store().countListView(query);
}

Result<qint64> ProductList::addProducts(const QStringList &links, const QString &saveFile)
{
    return store().InsertProducts(pendingTitle(), links, saveFile);
}

Result<void> ProductList::relabel(const QString &saveFile)
{
    return store().RelabelAll(saveFile, false);
}

qint64 ProductList::count()
{
    return store().countAll();
}

Result<void> ProductList::clear()
{
    return store().ClearAll();
}

Result<void> ProductList::dropDuplicates(DuplicateKey key)
{
    return store().RemoveDuplicates(key);
}

ScratchSelection ProductList::selectRows(const QList<qint64> &ids)
{
    // IDs are passed as decimal text matched against the ID column; for example, IDs 7 and 42
    // become "7" and "42".
    QStringList keys;
    keys.reserve(ids.size());
    for (const qint64 id : ids)
        keys.append(QString::number(id));
    return m_data.SelectionToScratch(keys, u"ID"_s);
}

Result<QString> ProductList::selectedText(SelectionColumns columns)
{
    return store().SelectionText(columns);
}

Result<void> ProductList::deleteSelected()
{
    return store().DeleteSelection();
}

Result<QHash<QString, QDateTime>> ProductList::lastExports(const QStringList &links)
{
    // Each link is reduced to its offer key, so different forms of one product's link share one
    // record. keys keeps the order of links, so index i pairs a key back with its link.
    QList<QString> keys;
    keys.reserve(links.size());
    for (const QString &link : links)
        keys.append(OfferKey(link));
    const Result<QHash<QString, QDateTime>> byKey = ExportRecord(m_data.db()).lastExports(keys);
    // A failed lookup is passed on as a failure, not as an empty map.
    if (!byKey)
        return fail(byKey.error());
    QHash<QString, QDateTime> byLink;
    // Two links with the same key both get that key's time. A link whose key has no entry is left
    // out.
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (const auto found = byKey.value().constFind(keys.at(i)); found != byKey.value().constEnd())
            byLink.insert(links.at(i), found.value());
    }
    return byLink;
}

Result<QList<ExportedProduct>> ProductList::exports()
{
    return ExportRecord(m_data.db()).entries();
}

Result<qint64> ProductList::forgetExports(std::optional<QDate> before)
{
    return ExportRecord(m_data.db()).clear(before);
}

} // namespace rs
