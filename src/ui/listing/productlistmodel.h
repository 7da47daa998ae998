#pragma once

#include "shell/productlist.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

namespace rs {

// The product list view's rows: the query of the list view, read page by page in ID order as the table scrolls,
// so that a list of a hundred thousand rows opens at once. Columns: "产品名称" and "产品链接"; claimed rows are
// painted sky blue. A row's tooltip tells when its product was last exported, asked of the export record when the
// tooltip is first shown.
class ProductListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageSize = 1000;

    explicit ProductListModel(ProductList &products, QObject *parent = nullptr);

    using Row = ListedProduct;

    // The titles of the columns, as the header shows them and the list export writes them.
    static QStringList columnTitles();

    // Runs the query again from its start: the rows up to `keepId` (or the first page) are read. A failed read
    // leaves the model closed.
    Result<void> open(const ListViewQuery &query, qint64 keepId = 0);
    void close();
    bool isOpen() const { return m_open; }

    // Rows of the whole query (not only those read so far); -1 when closed or on error.
    qint64 totalCount() const;
    // Reads on until the row with the ID is read; its row, or -1 when the query has none.
    int rowOfId(qint64 id);
    qint64 idAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0; }
    const Row &rowAt(int row) const { return m_rows.at(row); }
    void fetchAll();
    // Rows were added at the end: when every row was read, the new ones are read too.
    void readNewRows();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // The next `limit` rows after those read (all that are left for -1); marks the end when fewer come.
    Result<QList<Row>> readPage(int limit);
    // Reads the next `limit` rows (all that are left for -1) and inserts them at the end.
    void appendRows(int limit);

    QString exportTooltip(const QString &link) const;

    ProductList &m_products;
    mutable QHash<QString, QString> m_exportTooltips; // by link; forgotten when the query runs again
    bool m_open = false;
    bool m_atEnd = true;
    ListViewQuery m_query;
    QList<Row> m_rows;
};

} // namespace rs
