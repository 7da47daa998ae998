#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTableView;

namespace rs {

class QueryModel;

// Chosen columns of a shared view, in a chosen order and with their own captions.
class ViewColumns final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // columns: the view's column name and the caption shown for it.
    ViewColumns(QueryModel &view, QList<QPair<QString, QString>> columns, QObject *parent = nullptr);

    QueryModel &view() const { return m_view; }

    // One empty row after the view's rows, for a pair that is being added; gone when the view is re-run.
    void appendBlankRow();
    bool isBlankRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void mapColumns();

    QueryModel &m_view;
    QList<QPair<QString, QString>> m_columns;
    QList<int> m_sourceColumns; // -1 while the view lacks the column
    bool m_blankRow = false;
};

// A grid over a shared view: its current row and the view's current row follow each other (so the view's details
// follow the grid), rows are selected in any number, and the footer counts the rows.
class MappingGrid final : public QWidget
{
    Q_OBJECT

public:
    MappingGrid(QueryModel &view, QList<QPair<QString, QString>> columns, QWidget *parent = nullptr);

    QueryModel &view() const { return m_columns->view(); }
    QTableView *table() const { return m_table; }
    // The selected rows, top down.
    QList<int> selectedRows() const;
    void clearSelection();
    void refreshFooter();

    // "&A新  增": an empty row at the end becomes current.
    void appendBlankRow();
    bool isBlankRow(int row) const { return m_columns->isBlankRow(row); }
    // The grid's current row (the blank row included); -1 when none.
    int currentRow() const;
    // Cells of these columns are chosen from a list (choiceRequested).
    void setChoiceColumns(const QList<int> &columns);

    // The navigator's moves.
    void first();
    void prior();
    void next();
    void last();

Q_SIGNALS:
    void rowActivated(int row);
    // The drop-down button of a choice cell; cell is the cell's place on the screen.
    void choiceRequested(int row, int column, const QRect &cell);

private:
    void showCurrent(int row);

    ViewColumns *m_columns;
    QTableView *m_table;
    QLabel *m_footerLabel;
    bool m_following = false;
};

} // namespace rs
