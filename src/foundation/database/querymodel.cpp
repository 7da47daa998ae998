/*
 * Runs one parameterised SQL statement against the database set through setDatabase, copies every
 * column name and row into memory at open, and serves that copy as a flat table model with one
 * current row. open and close replace the whole copy inside a model reset, so the rows, the key
 * column's index and the current row always change together. Rows are found by the key column,
 * whose index is looked up by name after each open.
 */
#include "foundation/database/querymodel.h"

using namespace Qt::StringLiterals;

namespace rs {

// Gives each view its enumerator's own spelling, used in open's error text; a value outside the
// enumeration gives an empty string.
QString viewNameText(ViewName name)
{
    switch (name) {
    case ViewName::AdqQuery:
        return u"AdqQuery"_s;
    case ViewName::AdqAliTbCat:
        return u"AdqAliTbCat"_s;
    case ViewName::AdqAliTbPro:
        return u"AdqAliTbPro"_s;
    case ViewName::AdqAliPro:
        return u"AdqAliPro"_s;
    case ViewName::AdqTbPro:
        return u"AdqTbPro"_s;
    case ViewName::AdqSaleAli:
        return u"AdqSaleAli"_s;
    case ViewName::AdqAliVal:
        return u"AdqAliVal"_s;
    case ViewName::AdqTbVal:
        return u"AdqTbVal"_s;
    case ViewName::AdqAliTbVal:
        return u"AdqAliTbVal"_s;
    case ViewName::AdqAliValSim:
        return u"AdqAliValSim"_s;
    case ViewName::AdqTbValSim:
        return u"AdqTbValSim"_s;
    }
    return {};
}

QueryModel::QueryModel(ViewName name, QString statement, QString keyColumn, QVariantList parameters, QObject *parent)
    : QAbstractTableModel(parent), m_name(name), m_statement(std::move(statement)), m_keyColumn(std::move(keyColumn)),
      m_parameters(std::move(parameters))
{
}

void QueryModel::setStatement(const QString &statement, const QVariantList &parameters)
{
    m_statement = statement;
    m_parameters = parameters;
}

// A negative index is ignored. Gaps are padded with the text "0", so on an empty list
// setParameter(v, 2) leaves ["0", "0", v].
void QueryModel::setParameter(const QVariant &value, int index)
{
    if (index < 0)
        return;
    while (m_parameters.size() <= index)
        m_parameters.append(QVariant(u"0"_s));
    m_parameters[index] = value;
}

Result<void> QueryModel::open(std::optional<qint64> key)
{
    QStringList columns;
    QList<QVariantList> rows;
    QString error;
    // Results go into locals first and reach the members only inside the reset below, so a failed
    // run leaves an empty, closed view rather than half-changed rows.
    if (!m_db || !m_db->isOpen()) {
        error = u"the database is not open"_s;
    } else if (m_statement.trimmed().isEmpty()) {
        error = u"the view %1 has no statement"_s.arg(viewNameText(m_name));
    } else {
        Statement statement = m_db->prepare(m_statement);
        // Parameter i binds to the (i + 1)th "?" mark, as binding positions count from 1.
        for (qsizetype i = 0; i < m_parameters.size(); ++i)
            statement.bind(int(i + 1), m_parameters.at(i));
        const int count = statement.columnCount();
        for (int c = 0; c < count; ++c)
            columns.append(statement.columnName(c));
        while (statement.next()) {
            QVariantList row;
            row.reserve(count);
            for (int c = 0; c < count; ++c)
                row.append(statement.value(c));
            rows.append(std::move(row));
        }
        if (!statement.ok())
            error = statement.error();
    }

    beginResetModel();
    if (error.isEmpty()) {
        m_open = true;
        m_columns = std::move(columns);
        m_rows = std::move(rows);
        // Looked up after the new column names are in place; -1 when the statement lacks that
        // column, which turns key positioning off.
        m_keyIndex = columnOf(m_keyColumn);
        // Example: three rows and a key held by row 2 make row 2 current; a key held by no row
        // leaves row 0, and no rows leave -1.
        m_current = m_rows.isEmpty() ? -1 : 0;
        if (key) {
            const int row = rowOfKey(*key);
            if (row >= 0)
                m_current = row;
        }
    } else {
        m_open = false;
        m_columns.clear();
        m_rows.clear();
        m_keyIndex = -1;
        m_current = -1;
    }
    endResetModel();
    // Emitted after every open, even when the row number is unchanged or the run failed with -1.
    Q_EMIT currentRowChanged(m_current);
    return error.isEmpty() ? Result<void>{} : fail(error);
}

void QueryModel::close()
{
    // Closing a closed view does nothing; unlike open, close emits no currentRowChanged.
    if (!m_open)
        return;
    beginResetModel();
    m_open = false;
    m_rows.clear();
    m_columns.clear();
    m_keyIndex = -1;
    m_current = -1;
    endResetModel();
}

bool QueryModel::setCurrentRow(int row)
{
    // With three rows only 0 to 2 pass; -1 passes only when there are no rows. A row equal to the
    // current one returns true without a signal.
    if (row < -1 || row >= m_rows.size())
        return false;
    if (row == -1 && !m_rows.isEmpty())
        return false;
    if (row != m_current) {
        m_current = row;
        Q_EMIT currentRowChanged(row);
    }
    return true;
}

qint64 QueryModel::currentId() const
{
    if (!m_open || m_current < 0 || m_keyIndex < 0)
        return 0;
    return m_rows.at(m_current).at(m_keyIndex).toLongLong();
}

int QueryModel::rowOfKey(qint64 key) const
{
    if (m_keyIndex < 0)
        return -1;
    // A linear scan where the first matching row wins when keys repeat. Invalid cells are skipped,
    // since toLongLong would read them as 0 and match key 0.
    for (int row = 0; row < m_rows.size(); ++row) {
        const QVariant &cell = m_rows.at(row).at(m_keyIndex);
        if (cell.isValid() && cell.toLongLong() == key)
            return row;
    }
    return -1;
}

bool QueryModel::locate(qint64 key)
{
    const int row = rowOfKey(key);
    // The short-circuit leaves the current row where it was when no row holds the key.
    return row >= 0 && setCurrentRow(row);
}

int QueryModel::columnOf(QStringView name) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QVariant QueryModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString QueryModel::displayText(int column, const QVariant &value) const
{
    if (!value.isValid())
        return {};
    // Column names are compared without regard to case; every other column shows the value's own
    // text.
    const QString &name = m_columns.at(column);
    if (name.compare(u"isKey"_s, Qt::CaseInsensitive) == 0)
        return value.toLongLong() != 0 ? u"是"_s : u"否"_s;
    if (name.compare(u"InputType"_s, Qt::CaseInsensitive) == 0) {
        switch (value.toLongLong()) {
        case 1:
            return u"单选"_s;
        case 2:
            return u"多选"_s;
        default:
            return u"输入"_s;
        }
    }
    return value.toString();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QVariant &cell = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), cell);
    case Qt::EditRole:
        return cell;
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section)) : QVariant();
    // Vertical headers number rows from 1: section 0 shows 1.
    return section + 1;
}

} // namespace rs
