/*
 * Shows one save file's product list, filtered by a keyword, through ProductListModel in a table
 * with a context menu and a footer that gives the query's total count. reopen runs the query anew
 * and makes the row with a kept ID current. refresh does the same while keeping the current row,
 * and rowsAdded reads only the new rows at the end when every row has been read. Copy and delete
 * first hand the selected IDs to the product list as its selection, then act on that selection.
 * Dedupe and forgetting exports act on the product list and then refresh. Export reads every row
 * and writes it through writeTable.
 */
#include "ui/listing/productlistview.h"

#include "shell/messages.h"
#include "shell/productlist.h"
#include "ui/listing/listexport.h"
#include "ui/listing/productlistmodel.h"
#include "ui/main/windowprompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

ProductListView::ProductListView(ProductList &products, WindowPrompter &prompter, QWidget *parent)
    : QWidget(parent), m_products(products), m_prompter(prompter), m_model(new ProductListModel(products, this)),
      m_tableView(new QTableView), m_footerLabel(new QLabel), m_exportAction(new QAction(u"导出产品列表"_s, this)),
      m_copyTitlesAction(new QAction(u"复制\"产品名称\""_s, this)),
      m_copyLinksAction(new QAction(u"复制\"产品链接\""_s, this)),
      m_copyBothAction(new QAction(u"复制选择的产品"_s, this)), m_deleteAction(new QAction(u"删除选择的产品"_s, this)),
      m_selectAllAction(new QAction(u"全选"_s, this)),
      m_dedupeTitleAction(new QAction(u"去除重复产品(按产品名称)"_s, this)),
      m_dedupeLinkAction(new QAction(u"去除重复产品(按产品链接)"_s, this)),
      m_forgetExportsAction(new QAction(u"清除导出记录"_s, this))
{
    m_tableView->setObjectName(u"productTableView"_s);
    m_footerLabel->setObjectName(u"productCountLabel"_s);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font's height plus 6 pixels high.
    m_tableView->verticalHeader()->setDefaultSectionSize(m_tableView->fontMetrics().height() + 6);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(0, 320);
    // The right-click menu is exactly the actions added below, in that order.
    m_tableView->setContextMenuPolicy(Qt::ActionsContextMenu);

    const auto separator = [this] {
        auto *line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    // Each separator() call makes its own QAction owned by the view.
    m_tableView->addActions({m_exportAction, separator(), m_copyTitlesAction, m_copyLinksAction, m_copyBothAction,
                             separator(), m_deleteAction, m_selectAllAction, separator(), m_dedupeTitleAction,
                             m_dedupeLinkAction, separator(), m_forgetExportsAction});
    connect(m_exportAction, &QAction::triggered, this, &ProductListView::exportList);
    // The integers 0, 1 and 2 reach selectedText as SelectionColumns values by a cast.
    connect(m_copyTitlesAction, &QAction::triggered, this, [this] { copySelection(0); });
    connect(m_copyLinksAction, &QAction::triggered, this, [this] { copySelection(1); });
    connect(m_copyBothAction, &QAction::triggered, this, [this] { copySelection(2); });
    connect(m_deleteAction, &QAction::triggered, this, &ProductListView::deleteSelection);
    connect(m_selectAllAction, &QAction::triggered, this, &ProductListView::selectAllRows);
    connect(m_dedupeTitleAction, &QAction::triggered, this, [this] { removeDuplicates(false); });
    connect(m_dedupeLinkAction, &QAction::triggered, this, [this] { removeDuplicates(true); });
    connect(m_forgetExportsAction, &QAction::triggered, this, &ProductListView::forgetExports);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_tableView);
    layout->addWidget(m_footerLabel);
    // Before any query is open, totalCount gives -1 and the footer shows 0.
    updateFooter();
}

void ProductListView::reopen(const QString &saveFile, const QString &keyword, qint64 keepId)
{
    m_saveFile = saveFile;
    m_keyword = keyword;
    // The save file and keyword are kept even when the open fails, so a later refresh runs the
    // same query again.
    if (const Result<void> opened = m_model->open(listViewQuery(saveFile, keyword), keepId); !opened)
        m_prompter.error(opened.error());
    // Also runs after a failed open; the closed model has no rows, so nothing becomes current.
    makeCurrent(keepId);
    updateFooter();
}

void ProductListView::refresh(qint64 locateId)
{
    // A locateId of 0 or less keeps the current row's ID instead. With no current row, that ID is
    // 0 and the first row becomes current.
    const qint64 keep = locateId > 0 ? locateId : currentId();
    reopen(m_saveFile, m_keyword, keep);
}

void ProductListView::rowsAdded(qint64 lastId)
{
    // A closed model (no query opened yet, or a failed open) is opened anew with the new last ID
    // as the row to show.
    if (!m_model->isOpen()) {
        refresh(lastId);
        return;
    }
    // readNewRows reads only when every row was already read. Otherwise the new rows come with
    // later pages, the last ID held differs from lastId, and the current row stays where it was.
    m_model->readNewRows();
    const int count = m_model->rowCount();
    if (count > 0 && m_model->idAt(count - 1) == lastId) {
        // NoUpdate moves the current index without touching the selection.
        m_tableView->selectionModel()->setCurrentIndex(m_model->index(count - 1, 0), QItemSelectionModel::NoUpdate);
        m_tableView->scrollTo(m_model->index(count - 1, 0));
    }
    updateFooter();
}

void ProductListView::closeView()
{
    m_model->close();
    updateFooter();
}

qint64 ProductListView::currentId() const
{
    const QModelIndex current = m_tableView->currentIndex();
    // idAt gives 0 for a row out of range.
    return current.isValid() ? m_model->idAt(current.row()) : 0;
}

void ProductListView::makeCurrent(qint64 id)
{
    // rowOfId may read many pages to reach an ID far down the list.
    const int row = id > 0 ? m_model->rowOfId(id) : -1;
    if (row >= 0) {
        m_tableView->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
        m_tableView->scrollTo(m_model->index(row, 0));
    } else if (m_model->rowCount() > 0) {
        m_tableView->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    }
}

void ProductListView::updateFooter()
{
    // Runs a count query on each update; a closed model's -1 is shown as 0.
    m_footerCount = std::max<qint64>(0, m_model->totalCount());
    m_footerLabel->setText(u"产品总数："_s + QString::number(m_footerCount));
}

void ProductListView::setDeleteEnabled(bool enabled)
{
    m_deleteAction->setEnabled(enabled);
}

bool ProductListView::selectionToScratch()
{
    QList<qint64> ids;
    // One index per fully selected row; IDs come from the rows the model holds.
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    ids.reserve(rows.size());
    for (const QModelIndex &index : rows)
        ids.append(m_model->idAt(index.row()));
    const ScratchSelection selection = m_products.selectRows(ids);
    if (!selection.ok)
        m_prompter.error(selection.error);
    return selection.ok;
}

void ProductListView::copySelection(int columns)
{
    if (!selectionToScratch())
        return;
    const Result<QString> text = m_products.selectedText(static_cast<SelectionColumns>(columns));
    if (!text) {
        m_prompter.error(text.error());
        return;
    }
    QApplication::clipboard()->setText(text.value());
}

void ProductListView::deleteSelection()
{
    // The enabled check also covers direct calls, not only the menu action.
    if (!m_deleteAction->isEnabled() || !selectionToScratch())
        return;
    if (const Result<void> deleted = m_products.deleteSelected(); !deleted)
        m_prompter.error(deleted.error());
    // Even after a failed delete, the query runs again, so the view shows whichever rows remain.
    m_tableView->clearSelection();
    refresh();
}

void ProductListView::selectAllRows()
{
    // Reads every row first, because selectAll covers only the rows the model holds.
    m_model->fetchAll();
    m_tableView->selectAll();
}

void ProductListView::removeDuplicates(bool byLink)
{
    // No IDs or selection are passed; which rows count as duplicates is up to the product list.
    const Result<void> removed = m_products.dropDuplicates(byLink ? DuplicateKey::Link : DuplicateKey::Title);
    if (removed) {
        m_prompter.information(u"操作成功，已将重复产品删除"_s);
        refresh();
    } else {
        m_prompter.error(u"操作失败，原因："_s + removed.error() + u"\r\n\r\n"_s +
                         u"请重试该功能，如果仍然出现该问题，请联系我们协助解决！"_s + Messages::contactBlock());
    }
}

void ProductListView::forgetExports()
{
    if (!m_prompter.question(u"清除导出记录后，以前导出过的产品在“只采集新产品”时会被重新采集。\r\n"
                             u"确定要清除全部导出记录吗？"_s))
        return;
    // The returned count is the number of export records cleared, shown in the message.
    const Result<qint64> forgotten = m_products.forgetExports();
    if (!forgotten) {
        m_prompter.error(u"清除导出记录失败，原因："_s + forgotten.error());
        return;
    }
    m_prompter.information(u"已清除全部导出记录 %1 条"_s.arg(forgotten.value()));
    refresh();
}

void ProductListView::exportList()
{
    const QStringList filters = exportFilters();
    const WindowPrompter::ExportChoice choice = m_prompter.exportFileName(filters);
    if (choice.fileName.isEmpty())
        return;
    // The chosen position is clamped to the type list and cast to ExportFormat, whose order
    // follows exportFilters. For example, position 5 is Xlsx.
    const auto format =
        static_cast<ExportFormat>(std::clamp(choice.filterIndex, 0, static_cast<int>(filters.size()) - 1));
    // Example: "list" with Csv becomes "list.csv", while "LIST.CSV" is kept as it is.
    const QString fileName = withExportExtension(choice.fileName, format);

    // Every row is read first, so the export holds the whole query and not only the pages scrolled
    // to.
    m_model->fetchAll();
    QList<QStringList> rows;
    rows.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.append({m_model->rowAt(row).title, m_model->rowAt(row).link});
    // writeTable uses this choice for the csv and txt formats only.
    const FormulaCells formulas = choice.guardFormulas ? FormulaCells::Guarded : FormulaCells::AsWritten;
    if (const Result<void> written = writeTable(fileName, format, ProductListModel::columnTitles(), rows, formulas);
        !written) {
        m_prompter.error(u"导出失败！原因："_s + written.error());
        return;
    }
    m_prompter.information(u"导出成功！"_s);
}

} // namespace rs
