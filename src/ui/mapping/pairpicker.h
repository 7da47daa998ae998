#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QSortFilterProxyModel;
class QTableView;

namespace rs {

class QueryModel;
class ViewColumns;

// The drop-down list of an attribute or value cell in a pair grid: the attributes (values) of one site's view.
// It opens below the cell, inside the screen, and waits; OK or a double click chooses the current row, the second
// button or a click elsewhere ends without a choice. The attribute picker can show top-level attributes only
// ("仅含一级属性").
class PairPicker final : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Attribute, Value };

    PairPicker(Kind kind, QueryModel &view, QWidget *parent = nullptr);

    // Shows the list positioned on the row of currentId (0: the first row) below cell (in screen coordinates)
    // and waits. The chosen row's key, or nothing.
    std::optional<qint64> choose(qint64 currentId, const QRect &cell);

    QTableView *table() const { return m_table; }
    QCheckBox *topLevelCheckBox() const { return m_topLevelCheckBox; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void placeBelow(const QRect &cell);
    std::optional<qint64> currentKey() const;

    QueryModel &m_view;
    ViewColumns *m_columns;
    QSortFilterProxyModel *m_filter;
    QTableView *m_table;
    QCheckBox *m_topLevelCheckBox = nullptr;
};

} // namespace rs
