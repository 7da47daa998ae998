#pragma once

#include <QStyledItemDelegate>

namespace rs {

// A grid cell whose value is chosen from a list: it shows a drop-down button at its right edge; pressing it asks
// for the choice.
class ChoiceDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The button's place in a cell.
    static QRect buttonRect(const QRect &cell);

Q_SIGNALS:
    void choiceRequested(const QModelIndex &index);
};

} // namespace rs
