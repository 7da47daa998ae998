/*
 * Presents the list view query as a two-column table, read in pages of PageSize rows by ascending
 * ID. Each read asks for the rows after the last ID held. open clears everything and reads pages
 * until keepId is reached. fetchMore (called by the view as it scrolls), rowOfId and fetchAll
 * append further pages. A page shorter than asked for sets m_atEnd, and a closed model also has
 * m_atEnd set. Last-export tooltips are cached per link, and open clears that cache.
 */
#include "ui/listing/productlistmodel.h"

#include <QColor>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// clSkyBlue
const QColor ClaimedColor(166, 202, 240);

} // namespace

ProductListModel::ProductListModel(ProductList &products, QObject *parent)
    : QAbstractTableModel(parent), m_products(products)
{
}

QStringList ProductListModel::columnTitles()
{
    return {u"产品名称"_s, u"产品链接"_s};
}

Result<void> ProductListModel::open(const ListViewQuery &query, qint64 keepId)
{
    // One reset covers the whole refill, so the view sees a single change however many pages are
    // read.
    beginResetModel();
    m_rows.clear();
    m_exportTooltips.clear();
    m_query = query;
    m_open = true;
    m_atEnd = false;
    Result<void> read;
    do {
        Result<QList<Row>> page = readPage(PageSize);
        if (!page) {
            read = fail(page.error());
            break;
        }
        m_rows.append(std::move(page).value());
    } while (!m_atEnd && keepId > 0 && !m_rows.isEmpty() && m_rows.constLast().id < keepId);
    // On failure the pages already read are dropped and the model reads as closed, so canFetchMore
    // is false and totalCount gives -1.
    if (!read) {
        m_open = false;
        m_atEnd = true;
        m_rows.clear();
    }
    endResetModel();
    return read;
}

void ProductListModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

Result<QList<ProductListModel::Row>> ProductListModel::readPage(int limit)
{
    // The first page starts after the lowest qint64, so every ID comes after it.
    const qint64 after = m_rows.isEmpty() ? std::numeric_limits<qint64>::min() : m_rows.constLast().id;
    Result<QList<Row>> page = m_products.readListView(m_query, after, limit);
    // Example: limit 1000 and 400 rows back marks the end. Exactly 1000 rows leaves it open, so
    // one more read returns an empty page and marks it then. A failed read leaves m_atEnd to the
    // caller.
    if (page && (limit < 0 || page.value().size() < limit))
        m_atEnd = true;
    return page;
}

qint64 ProductListModel::totalCount() const
{
    if (!m_open)
        return -1;
    // Runs a count query on each call rather than using the rows held.
    return m_products.countListView(m_query);
}

int ProductListModel::rowOfId(qint64 id)
{
    // Reads pages until the last held ID reaches id or the end is hit. lower_bound then relies on
    // the rows being in ascending ID order.
    while (!m_atEnd && (m_rows.isEmpty() || m_rows.constLast().id < id))
        fetchMore({});
    const auto at =
        std::lower_bound(m_rows.cbegin(), m_rows.cend(), id, [](const Row &row, qint64 key) { return row.id < key; });
    if (at == m_rows.cend() || at->id != id)
        return -1;
    return static_cast<int>(at - m_rows.cbegin());
}

void ProductListModel::fetchAll()
{
    // One query and one insertion for the rest: page by page, every page would run the query anew and the view
    // would take every page in on its own.
    if (canFetchMore({}))
        appendRows(-1);
}

void ProductListModel::readNewRows()
{
    if (!m_open || !m_atEnd)
        return;
    // Clears the end mark so that a read after the last held ID picks up rows added since. While
    // pages are still unread, nothing is read, because the new rows come with those pages.
    m_atEnd = false;
    fetchAll();
}

int ProductListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ProductListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == 0 ? row.title : row.link;
    if (role == Qt::BackgroundRole && row.claimed)
        return ClaimedColor;
    if (role == Qt::ToolTipRole) {
        const QString tip = exportTooltip(row.link);
        // A null variant when there is no tip, so the view shows none.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    return {};
}

QString ProductListModel::exportTooltip(const QString &link) const
{
    // Empty tips are cached too, so a link that was never exported is asked about only once.
    if (const auto known = m_exportTooltips.constFind(link); known != m_exportTooltips.constEnd())
        return known.value();
    const Result<QHash<QString, QDateTime>> last = m_products.lastExports({link});
    QString tip;
    if (last && last.value().contains(link))
        tip = u"上次导出："_s + last.value().value(link).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    m_exportTooltips.insert(link, tip);
    return tip;
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers in the vertical header count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return columnTitles().value(section);
}

bool ProductListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void ProductListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        appendRows(PageSize);
}

void ProductListModel::appendRows(int limit)
{
    Result<QList<Row>> page = readPage(limit);
    if (!page) {
        // A failed read ends fetching without reporting the error, so the view stops asking for
        // more.
        m_atEnd = true;
        return;
    }
    const QList<Row> &rows = page.value();
    // An empty page inserts nothing; beginInsertRows would otherwise get a last row below its
    // first.
    if (rows.isEmpty())
        return;
    beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

} // namespace rs
