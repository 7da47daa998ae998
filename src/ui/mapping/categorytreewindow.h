#pragma once

#include "mapping/catalogstore.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace rs {

class CategoryPairEditor;
class CategoryTreeView;
class Database;
class MappingWindows;
class WindowPrompter;
struct CategoryNode;

// What a category tree window is shown for: picking a category for the add window or the change window, or only
// browsing.
enum class PickMode { ForAdd = 0, ForChange = 1, Browse = 2 };

// "阿里巴巴类目管理" / "淘宝类目管理": the site's category tree with its search and the path of the selected
// category; OK hands a leaf to the pair editor it was opened for.
class CategoryTreeWindow final : public QDialog
{
    Q_OBJECT

public:
    CategoryTreeWindow(Database &db, Site site, WindowPrompter &prompter, MappingWindows &windows,
                       QWidget *parent = nullptr);

    // Shows the window for the mode; target is the editor that receives the pick (null when browsing).
    void open(PickMode mode, CategoryPairEditor *target);
    // Reads the tree again (after a category download).
    void refill();

    CategoryTreeView *treeView() const { return m_treeView; }
    PickMode pickMode() const { return m_mode; }
    QString pathText() const;

    void accept() override;

private:
    void onNodeSelected(const CategoryNode *node);

    const Site m_site;
    PickMode m_mode = PickMode::Browse;
    QPointer<CategoryPairEditor> m_target;
    CategoryTreeView *m_treeView;
    QLineEdit *m_pathLineEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace rs
