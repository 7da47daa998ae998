#pragma once

#include "foundation/database/schema.h"
#include "listing/exportrecord.h"
#include "listing/productstore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rs {

class DataModule;

// The product list as the window shows and edits it, on the GUI thread's connection: the list view read page by
// page, products entered by hand, the selected rows copied or deleted, duplicates removed, the whole list cleared or
// given to another save file.
class ProductList final
{
public:
    explicit ProductList(DataModule &data) : m_data(data) {}

    Result<QList<ListedProduct>> readListView(const ListViewQuery &query, qint64 afterId, int limit);
    qint64 countListView(const ListViewQuery &query);

    // Pending rows of the save file, one per link.
    Result<qint64> addProducts(const QStringList &links, const QString &saveFile);
    // Every row belongs to the save file from now on; claims stay.
    Result<void> relabel(const QString &saveFile);
    // Every row of the list table, whichever save file it belongs to: what clear removes.
    qint64 count();
    Result<void> clear();
    // Of every group of rows with the same title (or link) the one with the smallest ID stays.
    Result<void> dropDuplicates(DuplicateKey key);

    // Marks the rows with the IDs as the selection that the next two operations work on.
    ScratchSelection selectRows(const QList<qint64> &ids);
    // Lines of the selected rows, each ended by CR LF ("title | link" for both).
    Result<QString> selectedText(SelectionColumns columns);
    Result<void> deleteSelected();

    // The export record: when the products of these links were last exported (by offer key, so any link form of a
    // product finds it; links never exported are left out), every entry, and forgetting all of it or what was
    // exported before a day.
    Result<QHash<QString, QDateTime>> lastExports(const QStringList &links);
    Result<QList<ExportedProduct>> exports();
    Result<qint64> forgetExports(std::optional<QDate> before = std::nullopt);

private:
    ProductStore store();

    DataModule &m_data;
};

} // namespace rs
