#pragma once

#include "mapping/catalogstore.h"
#include "mapping/categorylist.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rs {

class Database;
class WindowPrompter;

// The category tree of a site with its search: typing selects the first caption that contains the text, "&N查找下一个"
// (and, when asked for, "&B查找上一个") the next (previous) one after (before) the search position.
class CategoryTreeView final : public QWidget
{
    Q_OBJECT

public:
    CategoryTreeView(Database &db, Site site, WindowPrompter &prompter, const QString &searchCaption,
                     bool searchBackwards, QWidget *parent = nullptr);

    // Reads the tree from the database again; an error is shown (the nodes read before it stay).
    void fill();
    bool isEmpty() const { return m_nodes.isEmpty(); }

    // Null when no node is selected.
    const CategoryNode *selectedNode() const;
    // CategoryPath of the node followed by its caption.
    static QString fullPath(const CategoryNode &node);
    // Selects the first node of the cID (top-down order); false and no selection when there is none.
    bool selectCid(qint64 cid);
    // Selects the first node whose caption contains the text; false and no selection when there is none.
    bool selectContaining(const QString &text);
    void clearSelection();

    int searchPosition() const { return m_position; }
    void findNext();
    void findPrevious();

    QTreeWidget *tree() const { return m_tree; }
    QLineEdit *searchBox() const { return m_searchLineEdit; }

Q_SIGNALS:
    // The selected node changed (null: none).
    void nodeSelected(const rs::CategoryNode *node);
    // A double click on a node.
    void nodeActivated(const rs::CategoryNode *node);

private:
    void select(int index);
    void onSearchEdited();
    void find(int from, bool forwards);

    Database &m_db;
    const Site m_site;
    WindowPrompter &m_prompter;
    CategoryTreeLoad m_load;
    QList<const CategoryNode *> m_nodes; // top-down order
    QList<QTreeWidgetItem *> m_items;    // the item of each node
    int m_position = 0;
    bool m_filling = false;
    QTreeWidget *m_tree;
    QLineEdit *m_searchLineEdit;
};

} // namespace rs
