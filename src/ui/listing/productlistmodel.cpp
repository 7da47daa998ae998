#include "ui/listing/productlistmodel.h"

#include "foundation/database/database.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// clSkyBlue
const QColor ClaimedColor(166, 202, 240);

} // namespace

ProductListModel::ProductListModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

bool ProductListModel::open(const ListViewQuery &query, qint64 keepId)
{
    beginResetModel();
    m_rows.clear();
    m_inner = query.statement;
    const QString order = u" ORDER BY ID"_s;
    if (m_inner.endsWith(order, Qt::CaseInsensitive))
        m_inner.chop(order.size());
    m_values = query.values;
    m_open = true;
    m_atEnd = false;
    m_lastError.clear();
    QList<Row> rows;
    bool ok = readPage(rows, PageSize);
    m_rows = rows;
    while (ok && !m_atEnd && keepId > 0 && !m_rows.isEmpty() && m_rows.constLast().id < keepId) {
        rows.clear();
        ok = readPage(rows, PageSize);
        m_rows.append(rows);
    }
    if (!ok) {
        m_open = false;
        m_atEnd = true;
        m_rows.clear();
    }
    endResetModel();
    return ok;
}

void ProductListModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_atEnd = true;
    endResetModel();
}

bool ProductListModel::readPage(QList<Row> &rows, int limit)
{
    const qint64 after = m_rows.isEmpty() ? std::numeric_limits<qint64>::min() : m_rows.constLast().id;
    Statement statement = m_db.prepare(u"SELECT * FROM ("_s + m_inner + u") WHERE ID > ? ORDER BY ID LIMIT ?"_s);
    int index = 1;
    for (const QVariant &value : std::as_const(m_values))
        statement.bind(index++, value);
    statement.bind(index++, after);
    statement.bind(index, limit);
    int read = 0;
    while (statement.next()) {
        rows.append({statement.integer(0), statement.text(1), statement.text(2), statement.yes(3)});
        ++read;
    }
    if (!statement.ok()) {
        m_lastError = statement.error();
        return false;
    }
    if (limit < 0 || read < limit)
        m_atEnd = true;
    return true;
}

qint64 ProductListModel::totalCount() const
{
    if (!m_open)
        return -1;
    Statement statement = m_db.prepare(u"SELECT COUNT(*) FROM ("_s + m_inner + u")"_s);
    int index = 1;
    for (const QVariant &value : std::as_const(m_values))
        statement.bind(index++, value);
    if (!statement.next())
        return -1;
    return statement.integer(0);
}

int ProductListModel::rowOfId(qint64 id)
{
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
    return {};
}

QVariant ProductListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? u"产品名称"_s : u"产品链接"_s;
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
    QList<Row> rows;
    if (!readPage(rows, limit)) {
        m_atEnd = true;
        return;
    }
    if (rows.isEmpty())
        return;
    beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

} // namespace rs
