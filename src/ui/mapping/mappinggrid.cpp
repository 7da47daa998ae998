/*
 * ViewColumns exposes chosen columns of a shared QueryModel under its own captions. It looks them
 * up by name again whenever the view resets, and it can add one blank row after the view's rows.
 * MappingGrid shows it in a table and keeps the table's current row and the view's current row in
 * step both ways, with m_following stopping the echo. The navigator moves the view's row, and the
 * table follows.
 */
#include "ui/mapping/mappinggrid.h"

#include "foundation/database/querymodel.h"
#include "ui/mapping/choicedelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

ViewColumns::ViewColumns(QueryModel &view, QList<QPair<QString, QString>> columns, QObject *parent)
    : QAbstractTableModel(parent), m_view(view), m_columns(std::move(columns))
{
    mapColumns();
    // The view's reset brackets this model's reset, so attached tables drop their indexes. In
    // between, the blank row is cleared and column positions are looked up again, since a re-run
    // view may have different columns.
    connect(&m_view, &QAbstractItemModel::modelAboutToBeReset, this, &ViewColumns::beginResetModel);
    connect(&m_view, &QAbstractItemModel::modelReset, this, [this] {
        m_blankRow = false;
        mapColumns();
        endResetModel();
    });
    // A change in any source cell is widened to every shown column of the rows touched, since
    // source and shown columns need not line up.
    connect(&m_view, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        Q_EMIT dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
    });
}

void ViewColumns::mapColumns()
{
    m_sourceColumns.clear();
    for (const auto &column : std::as_const(m_columns))
        m_sourceColumns.append(m_view.columnOf(column.first));
}

void ViewColumns::appendBlankRow()
{
    if (m_blankRow)
        return;
    // The blank row sits at the index equal to the view's row count: with 5 view rows it is row 5.
    // A second call adds nothing.
    beginInsertRows({}, m_view.rowCount(), m_view.rowCount());
    m_blankRow = true;
    endInsertRows();
}

bool ViewColumns::isBlankRow(int row) const
{
    return m_blankRow && row == m_view.rowCount();
}

int ViewColumns::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_view.rowCount() + (m_blankRow ? 1 : 0);
}

int ViewColumns::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ViewColumns::data(const QModelIndex &index, int role) const
{
    // The blank row and columns the view lacks give an empty QVariant; other rows map one to one
    // onto the view's rows.
    if (!index.isValid() || index.column() >= m_sourceColumns.size() || isBlankRow(index.row()))
        return {};
    const int source = m_sourceColumns.at(index.column());
    if (source < 0)
        return {};
    return m_view.data(m_view.index(index.row(), source), role);
}

QVariant ViewColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).second;
    return QAbstractTableModel::headerData(section, orientation, role);
}

MappingGrid::MappingGrid(QueryModel &view, QList<QPair<QString, QString>> columns, QWidget *parent)
    : QWidget(parent), m_columns(new ViewColumns(view, std::move(columns), this))
{
    m_table = new QTableView;
    m_table->setModel(m_columns);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultSectionSize(140);
    m_footerLabel = new QLabel;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footerLabel);

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Only a move the user makes is passed to the view. During showCurrent m_following
                // is set, so the view's own change is not sent back to it.
                if (!m_following && current.isValid())
                    this->view().setCurrentRow(current.row());
            });
    connect(&view, &QueryModel::currentRowChanged, this, &MappingGrid::showCurrent);
    connect(m_columns, &QAbstractItemModel::modelReset, this, &MappingGrid::refreshFooter);
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT rowActivated(index.row()); });
    refreshFooter();
    showCurrent(view.currentRow());
}

void MappingGrid::showCurrent(int row)
{
    m_following = true;
    QItemSelectionModel *selection = m_table->selectionModel();
    if (row < 0)
        selection->clearCurrentIndex();
    else
        selection->setCurrentIndex(m_columns->index(row, 0), QItemSelectionModel::NoUpdate);
    m_following = false;
}

QList<int> MappingGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MappingGrid::clearSelection()
{
    m_table->clearSelection();
}

void MappingGrid::refreshFooter()
{
    m_footerLabel->setText(u"总计数：%1"_s.arg(view().rowCount()));
}

void MappingGrid::appendBlankRow()
{
    m_columns->appendBlankRow();
    m_table->setCurrentIndex(m_columns->index(view().rowCount(), 0));
    refreshFooter();
}

int MappingGrid::currentRow() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void MappingGrid::setChoiceColumns(const QList<int> &columns)
{
    // One delegate serves all listed columns. Its request is turned into screen coordinates so a
    // list can open over the cell.
    auto *delegate = new ChoiceDelegate(this);
    for (int column : columns)
        m_table->setItemDelegateForColumn(column, delegate);
    connect(delegate, &ChoiceDelegate::choiceRequested, this, [this](const QModelIndex &index) {
        const QRect cell = m_table->visualRect(index);
        Q_EMIT choiceRequested(index.row(), index.column(),
                               QRect(m_table->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    });
}

// Each move changes the view's row, and the table follows through showCurrent. On an empty view,
// first and last do nothing.
void MappingGrid::first()
{
    if (view().rowCount() > 0)
        view().setCurrentRow(0);
}

void MappingGrid::prior()
{
    if (view().currentRow() > 0)
        view().setCurrentRow(view().currentRow() - 1);
}

void MappingGrid::next()
{
    // With 3 rows and row 2 current, 2+1 < 3 fails, so nothing moves. With no current row (-1), 0
    // < 3 holds, so row 0 becomes current.
    if (view().currentRow() + 1 < view().rowCount())
        view().setCurrentRow(view().currentRow() + 1);
}

void MappingGrid::last()
{
    if (view().rowCount() > 0)
        view().setCurrentRow(view().rowCount() - 1);
}

} // namespace rs
