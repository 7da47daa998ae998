/*
 * Paints a cell's text next to a drawn drop-down button, and turns a left-button release on that
 * button into choiceRequested; other events go to QStyledItemDelegate. Painting and hit-testing
 * both take the button's area from buttonRect, so they agree.
 */
#include "ui/mapping/choicedelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace rs {

QRect ChoiceDelegate::buttonRect(const QRect &cell)
{
    // The button is square at the cell's height, but never wider than half the cell. A 100×24 cell
    // at x 0 gives a 24-wide button at x 76..99; a 30×24 cell gives a 15-wide one.
    const int width = std::min(cell.height(), cell.width() / 2);
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

void ChoiceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem text = option;
    // The text is clipped to end just left of the button, so it never runs under it.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);

    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, option.widget);
    QStyleOption arrow;
    // The arrow sits 3 pixels inside the button on every side.
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    arrow.state = QStyle::State_Enabled;
    arrow.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, option.widget);
}

bool ChoiceDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left-button release inside the button counts; returning true marks the event as
        // handled.
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT choiceRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace rs
