#pragma once

#include <QList>
#include <QString>

#include <functional>

class QGroupBox;

namespace rs {

class MappingGrid;

// A push button under a grid: its object name, its caption and what a click does.
struct GridAction
{
    QString objectName;
    QString caption;
    std::function<void()> trigger;
};

// A group box titled `title` holding the grid and, below it and to the left, the grid's navigator (first, prior,
// next and last row: tool buttons named navigatorPrefix + "FirstButton", "PriorButton", "NextButton" and
// "LastButton") followed by the action buttons in their order.
QGroupBox *gridSection(const QString &title, MappingGrid *grid, const QString &navigatorPrefix,
                       const QList<GridAction> &actions);

} // namespace rs
