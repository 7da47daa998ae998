/*
 * A non-modal dialog around a CategoryTreeView for one site, used either to pick a category or to
 * browse. open sets the mode and the target editor, loads the tree on first use, and preselects
 * the target's category where the mode calls for it. onNodeSelected keeps the path box and the OK
 * button in step with the selection, and enables OK only on a leaf (isLower). accept hands the
 * leaf's cID and path to the target through setPicked and then closes; a double click on a leaf
 * does the same outside browse mode.
 */
#include "ui/mapping/categorytreewindow.h"

#include "ui/mapping/categorypaireditor.h"
#include "ui/mapping/categorytreeview.h"
#include "ui/mapping/mappingwindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

CategoryTreeWindow::CategoryTreeWindow(Database &db, Site site, WindowPrompter &prompter, MappingWindows &windows,
                                       QWidget *parent)
    : QDialog(parent), m_site(site)
{
    setObjectName(site == Site::Alibaba ? u"aliCategoryTreeWindow"_s : u"tbCategoryTreeWindow"_s);
    setWindowTitle(site == Site::Alibaba ? u"阿里巴巴类目管理"_s : u"淘宝类目管理"_s);
    setModal(false);
    resize(520, 640);

    m_treeView = new CategoryTreeView(db, site, prompter, u"输入部分类目名称进行查找："_s, false);
    m_pathLineEdit = new QLineEdit;
    m_pathLineEdit->setObjectName(u"pathLineEdit"_s);
    m_pathLineEdit->setReadOnly(true);
    auto *updateButton = new QPushButton(u"&R更新全部类目"_s);
    updateButton->setObjectName(u"updateCategoriesButton"_s);
    m_okButton = new QPushButton(u"&O确定"_s);
    m_okButton->setObjectName(u"okButton"_s);
    m_cancelButton = new QPushButton(u"&C取消"_s);
    m_cancelButton->setObjectName(u"cancelButton"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(updateButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_treeView, 1);
    layout->addWidget(new QLabel(u"类目路径："_s));
    layout->addWidget(m_pathLineEdit);
    layout->addLayout(buttons);

    connect(m_treeView, &CategoryTreeView::nodeSelected, this, &CategoryTreeWindow::onNodeSelected);
    connect(m_treeView, &CategoryTreeView::nodeActivated, this, [this](const CategoryNode *node) {
        // A double click on a leaf picks it like OK does; in browse mode, or on a non-leaf,
        // nothing is done here.
        if (node && node->info.isLower && m_mode != PickMode::Browse)
            accept();
    });
    // windows is captured by reference, so the MappingWindows passed in has to outlive this
    // window.
    connect(updateButton, &QPushButton::clicked, this, [this, &windows] { windows.openCategoryUpdate(m_site); });
    connect(m_okButton, &QPushButton::clicked, this, &CategoryTreeWindow::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CategoryTreeWindow::reject);
    // Starts with the path box empty and OK disabled, before any tree is loaded.
    onNodeSelected(nullptr);
}

void CategoryTreeWindow::open(PickMode mode, CategoryPairEditor *target)
{
    m_mode = mode;
    // m_target is a QPointer, so it reads as null if the editor is destroyed while this window is
    // open.
    m_target = target;
    // The tree is read only on the first open; later reloads go through refill.
    if (m_treeView->isEmpty())
        m_treeView->fill();
    const bool picking = mode != PickMode::Browse;
    m_cancelButton->setText(picking ? u"&C取消"_s : u"&C关闭"_s);
    m_okButton->setVisible(picking);
    // The change window's category, or the add window's Taobao category, is selected to start with.
    qint64 cid = 0;
    // Example: when the add window opens the Alibaba tree, nothing is selected, even if an Alibaba
    // category was already picked; the Taobao tree starts on the picked Taobao cID.
    if (target && (mode == PickMode::ForChange || (mode == PickMode::ForAdd && m_site == Site::Taobao)))
        cid = target->pickedCid(m_site);
    // A cID of 0 means nothing is picked. A cID that is not in the tree also ends with no
    // selection, since selectCid clears it.
    if (cid != 0)
        m_treeView->selectCid(cid);
    else
        m_treeView->clearSelection();
    // show, raise and activateWindow also bring a window that is already open to the front.
    show();
    raise();
    activateWindow();
}

void CategoryTreeWindow::refill()
{
    m_treeView->fill();
}

QString CategoryTreeWindow::pathText() const
{
    return m_pathLineEdit->text();
}

void CategoryTreeWindow::onNodeSelected(const CategoryNode *node)
{
    m_pathLineEdit->setText(node ? CategoryTreeView::fullPath(*node) : QString());
    // Only leaves can be picked; a parent category shows its path but keeps OK disabled.
    m_okButton->setEnabled(node && node->info.isLower);
}

void CategoryTreeWindow::accept()
{
    const CategoryNode *node = m_treeView->selectedNode();
    // Repeats the checks, because accept is also reached from the double-click handler and can be
    // called directly. An invalid state leaves the window open.
    if (m_mode == PickMode::Browse || !node || !node->info.isLower)
        return;
    // With no target (browsing, or the editor is gone) the pick is not delivered, but the window
    // still closes.
    if (m_target)
        m_target->setPicked(m_site, node->info.cID, m_pathLineEdit->text());
    QDialog::accept();
}

} // namespace rs
