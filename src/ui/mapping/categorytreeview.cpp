/*
 * Shows one site's category tree and searches it. fill loads the tree with LoadCategoryTree,
 * flattens it top-down into m_nodes, and builds one QTreeWidgetItem per node. Each item's UserRole
 * data is its node's index in m_nodes, and m_items maps that index back to the item. m_position is
 * the search position: a selection moves it, an edit of the search text resets it to 0, and
 * findNext and findPrevious run FindCategory from one past it or one before it. nodeSelected
 * reports selection changes, except those that happen while fill rebuilds the tree.
 */
#include "ui/mapping/categorytreeview.h"

#include "mapping/categorysearch.h"
#include "ui/main/windowprompter.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

CategoryTreeView::CategoryTreeView(Database &db, Site site, WindowPrompter &prompter, const QString &searchCaption,
                                   bool searchBackwards, QWidget *parent)
    : QWidget(parent), m_db(db), m_site(site), m_prompter(prompter)
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(u"categoryTree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_searchLineEdit = new QLineEdit;
    m_searchLineEdit->setObjectName(u"searchLineEdit"_s);
    auto *nextButton = new QPushButton(u"&N查找下一个"_s);
    nextButton->setObjectName(u"findNextButton"_s);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchLineEdit, 1);
    if (searchBackwards) {
        auto *previousButton = new QPushButton(u"&B查找上一个"_s);
        previousButton->setObjectName(u"findPreviousButton"_s);
        connect(previousButton, &QPushButton::clicked, this, &CategoryTreeView::findPrevious);
        searchRow->addWidget(previousButton);
    }
    searchRow->addWidget(nextButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 1);
    layout->addWidget(new QLabel(searchCaption));
    layout->addLayout(searchRow);

    connect(nextButton, &QPushButton::clicked, this, &CategoryTreeView::findNext);
    connect(m_searchLineEdit, &QLineEdit::textChanged, this, &CategoryTreeView::onSearchEdited);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Changes caused by fill's clear and rebuild are ignored here; fill emits a single null
        // selection once it is done.
        if (m_filling)
            return;
        const CategoryNode *node = nullptr;
        if (current) {
            const int index = current->data(0, Qt::UserRole).toInt();
            // A click also moves the search position, so the next findNext starts after the
            // clicked node.
            m_position = index;
            // QList::value gives null for an index out of range, so a bad index reports no node.
            node = m_nodes.value(index);
        }
        Q_EMIT nodeSelected(node);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        Q_EMIT nodeActivated(m_nodes.value(item->data(0, Qt::UserRole).toInt()));
    });
}

void CategoryTreeView::fill()
{
    m_filling = true;
    m_tree->clear();
    // m_nodes and m_items are emptied before m_load is replaced, so no list still holds pointers
    // into the old tree while it is swapped out.
    m_nodes.clear();
    m_items.clear();
    m_position = 0;
    // The node pointers taken from topDown refer to m_load.tree, which is why the load is kept as
    // a member for as long as m_nodes is used.
    m_load = LoadCategoryTree(m_db, m_site);
    m_nodes = m_load.tree.topDown();
    m_items.reserve(m_nodes.size());
    QHash<const CategoryNode *, QTreeWidgetItem *> itemOf;
    QList<QTreeWidgetItem *> top;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const CategoryNode *node = m_nodes.at(i);
        auto *item = new QTreeWidgetItem(QStringList{node->caption()});
        item->setData(0, Qt::UserRole, i);
        // In top-down order a parent's item already exists when its children are reached. A node
        // whose parent has no item yet goes to the top level.
        if (QTreeWidgetItem *parent = itemOf.value(node->parent))
            parent->addChild(item);
        else
            top.append(item);
        itemOf.insert(node, item);
        m_items.append(item);
    }
    // The top-level items are added in one call, after every child has been attached to its
    // parent.
    m_tree->addTopLevelItems(top);
    // No node is selected after a fill; the single null selection is emitted once m_filling is off
    // again.
    m_tree->setCurrentItem(nullptr);
    m_filling = false;
    Q_EMIT nodeSelected(nullptr);
    // The error is shown after the tree is built, so the nodes that loaded before it stay visible.
    if (!m_load.error.isEmpty())
        m_prompter.information(m_load.error);
}

const CategoryNode *CategoryTreeView::selectedNode() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? m_nodes.value(item->data(0, Qt::UserRole).toInt()) : nullptr;
}

QString CategoryTreeView::fullPath(const CategoryNode &node)
{
    return CategoryPath(node) + node.caption();
}

// Index -1, or any index out of range, clears the current item, because value gives null; the
// position is clamped at 0.
void CategoryTreeView::select(int index)
{
    QTreeWidgetItem *item = m_items.value(index);
    // setCurrentItem fires the currentItemChanged handler, and so nodeSelected. The position is
    // still set below, because a null item leaves it untouched in that handler.
    m_tree->setCurrentItem(item);
    if (item)
        m_tree->scrollToItem(item);
    m_position = index < 0 ? 0 : index;
}

bool CategoryTreeView::selectCid(qint64 cid)
{
    // Linear scan in top-down order; the first node with the cID wins.
    for (int i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes.at(i)->info.cID == cid) {
            select(i);
            return true;
        }
    }
    clearSelection();
    return false;
}

bool CategoryTreeView::selectContaining(const QString &text)
{
    // Always searches from the first node, whatever the current search position.
    const int found = FindCategory(m_nodes, text, 0);
    if (found < 0) {
        clearSelection();
        return false;
    }
    select(found);
    return true;
}

void CategoryTreeView::clearSelection()
{
    select(-1);
}

void CategoryTreeView::onSearchEdited()
{
    // Any edit resets the position, even one that leaves the box empty. A match then moves the
    // position again through select.
    m_position = 0;
    const QString text = m_searchLineEdit->text().trimmed();
    if (text.isEmpty())
        return;
    const int found = FindCategory(m_nodes, text, 0);
    if (found >= 0)
        select(found);
}

void CategoryTreeView::findNext()
{
    // Starts one past the position, so the match that is already selected is not found again: with
    // position 4, the search begins at node 5.
    find(m_position + 1, true);
}

void CategoryTreeView::findPrevious()
{
    find(m_position - 1, false);
}

void CategoryTreeView::find(int from, bool forwards)
{
    const QString text = m_searchLineEdit->text().trimmed();
    // Only the find buttons complain about empty text; typing in the box just stops quietly.
    if (text.isEmpty()) {
        m_prompter.information(u"查找内容不能为空！"_s);
        return;
    }
    const int found =
        FindCategory(m_nodes, text, from, forwards ? SearchDirection::Forwards : SearchDirection::Backwards);
    // No match leaves both the selection and the position as they were.
    if (found < 0) {
        m_prompter.information(u"没有找到：[%1] "_s.arg(text));
        return;
    }
    select(found);
}

} // namespace rs
