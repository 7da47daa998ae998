/*
 * A frameless drop-down dialog that lists one view's attributes or values through a two-column
 * ViewColumns, optionally filtered to top-level rows. choose() selects the current id's row,
 * places the dialog against the cell inside the screen and runs it modally; the key of the current
 * row is returned only on accept. Losing activation rejects it.
 */
#include "ui/mapping/pairpicker.h"

#include "foundation/database/querymodel.h"
#include "ui/mapping/mappinggrid.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Rows of the view, all or only those of top-level attributes (fID 0).
class TopLevelFilter final : public QSortFilterProxyModel
{
public:
    // Reads fID from the view by source row number, so it relies on ViewColumns keeping the view's
    // rows in order; fID need not be one of the shown columns.
    TopLevelFilter(QueryModel &view, QObject *parent) : QSortFilterProxyModel(parent), m_view(view) {}

    void setTopLevelOnly(bool on)
    {
        m_topLevelOnly = on;
        // Re-runs filterAcceptsRow on every row at once.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        // With the option off every row passes; with it on, only rows whose fID is 0.
        return !m_topLevelOnly || m_view.value(sourceRow, u"fID").toLongLong() == 0;
    }

private:
    QueryModel &m_view;
    bool m_topLevelOnly = false;
};

} // namespace

// Tool, frameless and always on top give it the look of a drop-down rather than a window.
PairPicker::PairPicker(Kind kind, QueryModel &view, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_view(view)
{
    setObjectName(kind == Kind::Attribute ? u"attributePicker"_s : u"valuePicker"_s);
    const QList<QPair<QString, QString>> columns =
        kind == Kind::Attribute
            ? QList<QPair<QString, QString>>{{u"pID"_s, u"属性编码"_s}, {u"pName"_s, u"属性名称"_s}}
            : QList<QPair<QString, QString>>{{u"vid"_s, u"属性值编码"_s}, {u"vname"_s, u"属性值名称"_s}};
    // Only the two listed columns are shown; the key is read back from the view itself.
    m_columns = new ViewColumns(view, columns, this);
    auto *filter = new TopLevelFilter(view, this);
    // The concrete pointer stays in filter for the checkbox lambda; the member keeps only the base
    // type.
    m_filter = filter;
    m_filter->setSourceModel(m_columns);

    m_table = new QTableView;
    m_table->setModel(m_filter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Rows one font height plus 6 pixels tall.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultSectionSize(100);

    auto *okButton = new QPushButton(u"确定"_s);
    okButton->setObjectName(u"okButton"_s);
    auto *cancelButton = new QPushButton(u"取消"_s);
    cancelButton->setObjectName(u"cancelButton"_s);
    auto *buttons = new QHBoxLayout;
    // Only the attribute picker gets the checkbox; for values m_topLevelCheckBox stays nullptr.
    if (kind == Kind::Attribute) {
        m_topLevelCheckBox = new QCheckBox(u"仅含一级属性"_s);
        m_topLevelCheckBox->setObjectName(u"topLevelCheckBox"_s);
        connect(m_topLevelCheckBox, &QCheckBox::toggled, this, [filter](bool on) { filter->setTopLevelOnly(on); });
        buttons->addWidget(m_topLevelCheckBox);
    }
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // Preferred size; placeBelow may shrink it to the screen.
    resize(360, 300);

    connect(okButton, &QPushButton::clicked, this, &PairPicker::accept);
    connect(cancelButton, &QPushButton::clicked, this, &PairPicker::reject);
    // A double click accepts with the clicked row already current.
    connect(m_table, &QTableView::doubleClicked, this, &PairPicker::accept);
}

std::optional<qint64> PairPicker::choose(qint64 currentId, const QRect &cell)
{
    // An id of 0 or one not found (rowOfKey below 0) falls back to source row 0.
    const int sourceRow = currentId != 0 ? m_view.rowOfKey(currentId) : -1;
    // A row hidden by the filter maps to an invalid index, and the first shown row is used; if
    // nothing is shown, no row is current and currentKey returns nothing.
    const QModelIndex shown = m_filter->mapFromSource(m_columns->index(sourceRow < 0 ? 0 : sourceRow, 0));
    m_table->setCurrentIndex(shown.isValid() ? shown : m_filter->index(0, 0));
    placeBelow(cell);
    // exec blocks in its own event loop until accept or reject.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return currentKey();
}

std::optional<qint64> PairPicker::currentKey() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // Maps back through the filter to the view's row, then reads the key column.
    const int row = m_filter->mapToSource(current).row();
    return m_view.value(row, m_view.keyColumn()).toLongLong();
}

void PairPicker::placeBelow(const QRect &cell)
{
    // The screen under the cell's centre, or the primary screen when the centre lies on none.
    const QScreen *screen = QGuiApplication::screenAt(cell.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Never larger than the available area.
    QSize size = this->size().boundedTo(area.size());
    QPoint at(cell.left(), cell.bottom() + 1);
    const int below = area.bottom() - cell.bottom();
    const int above = cell.top() - area.top();
    // Flips above only when the list does not fit below and there is more room above. With the
    // area bottom at 1079, a cell from 900 to 920 and height 300: below is 159, above 900, so it
    // opens above at y 600.
    if (size.height() > below && above > below) {
        size.setHeight(std::min(size.height(), above));
        at.setY(cell.top() - size.height());
    } else {
        // Otherwise it opens below, cut to the room there.
        size.setHeight(std::min(size.height(), below));
    }
    // Keeps the right edge inside the area; the size was already bounded, so the clamp range is
    // never empty.
    at.setX(std::clamp(at.x(), area.left(), area.right() - size.width() + 1));
    resize(size);
    move(at);
}

void PairPicker::changeEvent(QEvent *event)
{
    // result() still 0 means nothing has accepted yet, so an accept that takes away activation is
    // not turned into a reject.
    QDialog::changeEvent(event);
    // A click elsewhere ends the choice.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && result() == 0)
        reject();
}

} // namespace rs
