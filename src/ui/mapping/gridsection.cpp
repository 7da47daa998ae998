/*
 * Builds a titled group box with a grid above a row of buttons. The row holds four navigator tool
 * buttons calling the grid's moves, then one push button per GridAction in list order, then a
 * stretch that keeps them to the left.
 */
#include "ui/mapping/gridsection.h"

#include "ui/mapping/mappinggrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

void addNavigator(QHBoxLayout *layout, MappingGrid *grid, const QString &prefix)
{
    // Each object name is the prefix plus the button's own name, so a prefix "Cat" gives
    // "CatFirstButton"; a click calls the given MappingGrid member on the grid.
    const auto add = [grid, layout, &prefix](const QString &name, const QString &caption, void (MappingGrid::*move)()) {
        auto *toolButton = new QToolButton;
        toolButton->setObjectName(prefix + name);
        toolButton->setText(caption);
        QObject::connect(toolButton, &QToolButton::clicked, grid, move);
        layout->addWidget(toolButton);
    };
    add(u"FirstButton"_s, u"|<"_s, &MappingGrid::first);
    add(u"PriorButton"_s, u"<"_s, &MappingGrid::prior);
    add(u"NextButton"_s, u">"_s, &MappingGrid::next);
    add(u"LastButton"_s, u">|"_s, &MappingGrid::last);
}

} // namespace

QGroupBox *gridSection(const QString &title, MappingGrid *grid, const QString &navigatorPrefix,
                       const QList<GridAction> &actions)
{
    auto *buttons = new QHBoxLayout;
    addNavigator(buttons, grid, navigatorPrefix);
    for (const GridAction &action : actions) {
        auto *pushButton = new QPushButton(action.caption);
        pushButton->setObjectName(action.objectName);
        // The button is the connection's context, so the trigger is dropped along with the button.
        QObject::connect(pushButton, &QPushButton::clicked, pushButton, action.trigger);
        buttons->addWidget(pushButton);
    }
    buttons->addStretch();

    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    // Stretch factor 1 gives the grid all spare height while the button row keeps its size.
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return group;
}

} // namespace rs
