#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QTableView;

namespace rs {

class ProductList;
class ProductListModel;
class WindowPrompter;

// The product list view of the main window: the table of the current save file's rows filtered by the keyword,
// its footer "产品总数：" and its pop-up menu.
class ProductListView final : public QWidget
{
    Q_OBJECT

public:
    ProductListView(ProductList &products, WindowPrompter &prompter, QWidget *parent = nullptr);

    // Opens the rows of the save file that match the keyword; the row with keepId becomes current when present.
    void reopen(const QString &saveFile, const QString &keyword, qint64 keepId = 0);
    // Runs the query again; with locateId the row with that ID becomes current, else the current row stays.
    void refresh(qint64 locateId = 0);
    void closeView();
    // Rows were added by a run: the new ones are shown (when the table had read to its end) and the footer counts
    // them; the newest becomes current when it is shown.
    void rowsAdded(qint64 lastId);
    qint64 currentId() const;
    qint64 footerCount() const { return m_footerCount; }

    // "删除选择的产品" is allowed only while no run is active or the run is paused.
    void setDeleteEnabled(bool enabled);

    QTableView *tableView() const { return m_tableView; }
    ProductListModel *model() const { return m_model; }

    QAction *exportAction() const { return m_exportAction; }
    QAction *copyTitlesAction() const { return m_copyTitlesAction; }
    QAction *copyLinksAction() const { return m_copyLinksAction; }
    QAction *copyBothAction() const { return m_copyBothAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *selectAllAction() const { return m_selectAllAction; }
    QAction *dedupeTitleAction() const { return m_dedupeTitleAction; }
    QAction *dedupeLinkAction() const { return m_dedupeLinkAction; }
    QAction *forgetExportsAction() const { return m_forgetExportsAction; }

    void exportList();
    void selectAllRows();

private:
    void updateFooter();
    void makeCurrent(qint64 id);
    bool selectionToScratch();
    void copySelection(int columns);
    void deleteSelection();
    void removeDuplicates(bool byLink);
    void forgetExports();

    ProductList &m_products;
    WindowPrompter &m_prompter;
    ProductListModel *m_model;
    QTableView *m_tableView;
    QLabel *m_footerLabel;
    QString m_saveFile;
    QString m_keyword;
    qint64 m_footerCount = 0;
    QAction *m_exportAction;
    QAction *m_copyTitlesAction;
    QAction *m_copyLinksAction;
    QAction *m_copyBothAction;
    QAction *m_deleteAction;
    QAction *m_selectAllAction;
    QAction *m_dedupeTitleAction;
    QAction *m_dedupeLinkAction;
    QAction *m_forgetExportsAction;
};

} // namespace rs
