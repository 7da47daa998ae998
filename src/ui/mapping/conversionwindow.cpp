/*
 * A non-modal three-page dialog that opens when the exchange asks for a Taobao category for a
 * product's Alibaba category. m_question is told by m_exchange when a question is waiting, and
 * queues ask. ask loads the asked Alibaba cID into m_conversion, preselects a Taobao node and
 * shows page one. Leaving page one needs a leaf, and entering page two saves the pair and opens
 * attribute downloads for each side that lacks them. done always answers the exchange with the
 * chosen Taobao cID and category id; both are empty when none was chosen.
 */
#include "ui/mapping/conversionwindow.h"

#include "foundation/database/datamodule.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/categorytreeview.h"
#include "ui/mapping/mappingpages.h"
#include "ui/mapping/mappingwindows.h"
#include "ui/mapping/pairchooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Tab indexes, in the order in which addTab adds the pages below.
constexpr int CategoryPage = 0;
constexpr int AttributePage = 1;
constexpr int AliasPage = 2;

const QString HelpText =
    u"温馨提示：\n"
    u"1. 程序已按阿里巴巴类目的名称自动挑选了最接近的淘宝类目，请确认或在右边重新选择“最底层”的淘宝类目；\n"
    u"2. 选定后可进入“第二步”核对属性名和属性值的对应关系，程序已按名称自动对应；\n"
    u"3. 同一类目只需设置一次，以后下载该类目的商品将自动转换；\n"
    u"4. 点击“继续下载商品”后，程序将用所选的淘宝类目继续下载。"_s;

// Used for the three read-only path boxes of page one.
QLineEdit *readOnlyBox(const QString &name)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

ConversionWindow::ConversionWindow(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                                   MappingWindows &windows, QWidget *parent)
    : QDialog(parent), m_data(data), m_prompter(prompter), m_windows(windows),
      m_question(m_exchange, [this] { QMetaObject::invokeMethod(this, &ConversionWindow::ask, Qt::QueuedConnection); }),
      m_conversion(data.db())
{
    setObjectName(u"conversionWindow"_s);
    setWindowTitle(u"商品类目属性转换"_s);
    setModal(false);
    resize(960, 640);

    m_productLineEdit = readOnlyBox(u"productLineEdit"_s);
    m_aliPathLineEdit = readOnlyBox(u"aliPathLineEdit"_s);
    m_tbPathLineEdit = readOnlyBox(u"tbPathLineEdit"_s);
    m_tipLabel = new QLabel(u"(若缺少类目，请先更新类目再下载商品)"_s);
    m_tipLabel->setObjectName(u"tipLabel"_s);
    m_tipLabel->setStyleSheet(u"color: red;"_s);
    auto *helpLabel = new QLabel(HelpText);
    helpLabel->setObjectName(u"helpLabel"_s);
    helpLabel->setWordWrap(true);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"当前采集商品："_s));
    left->addWidget(m_productLineEdit);
    left->addWidget(new QLabel(u"阿里巴巴类目："_s));
    left->addWidget(m_aliPathLineEdit);
    left->addWidget(new QLabel(u"淘宝类目(程序会自动挑选类目，请选择最接近的类目)："_s));
    left->addWidget(m_tbPathLineEdit);
    left->addWidget(m_tipLabel);
    left->addSpacing(12);
    left->addWidget(helpLabel);
    left->addStretch();

    m_treeView =
        new CategoryTreeView(data.db(), Site::Taobao, prompter, u"也可在下面输入部分类目名称进行查找："_s, true);
    auto *updateButton = new QPushButton(u"&T更新淘宝类目"_s);
    updateButton->setObjectName(u"updateCategoriesButton"_s);
    auto *updateRow = new QHBoxLayout;
    updateRow->addStretch();
    updateRow->addWidget(updateButton);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"请在右边选择淘宝类目，对应当前阿里巴巴的类目："_s));
    right->addWidget(m_treeView, 1);
    right->addLayout(updateRow);

    auto *categoryPage = new QWidget;
    auto *categoryLayout = new QHBoxLayout(categoryPage);
    categoryLayout->addLayout(left, 1);
    categoryLayout->addLayout(right, 1);

    m_attributePage = new AttributeMappingPage(data, pairs, prompter);
    m_attributePage->chooser()->setRematchValues(false);
    m_aliasPage = new SaleAliasPage(data);
    m_pages = new QTabWidget;
    m_pages->setObjectName(u"conversionPages"_s);
    m_pages->addTab(categoryPage, u"第一步：类目转换"_s);
    m_pages->addTab(m_attributePage, u"第二步：属性名和值转换"_s);
    m_pages->addTab(m_aliasPage, u"第三步：销售属性别名"_s);

    m_continueButton = new QPushButton(u"&N继续下载商品"_s);
    m_continueButton->setObjectName(u"continueButton"_s);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_continueButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    connect(m_treeView, &CategoryTreeView::nodeSelected, this, &ConversionWindow::onNodeSelected);
    connect(m_treeView, &CategoryTreeView::nodeActivated, this, [this](const CategoryNode *node) {
        // A double click on a leaf goes straight to page two, through onPageChanged's check and
        // save. It does not when the Alibaba category is unknown, because those pages are hidden
        // then.
        if (node && node->info.isLower && m_conversion.aliKnown())
            m_pages->setCurrentIndex(AttributePage);
    });
    // Reloads the Taobao tree in place; fill leaves no node selected.
    connect(updateButton, &QPushButton::clicked, m_treeView, &CategoryTreeView::fill);
    connect(m_pages, &QTabWidget::currentChanged, this, &ConversionWindow::onPageChanged);
    connect(m_continueButton, &QPushButton::clicked, this, &ConversionWindow::continueDownload);
    connect(m_attributePage, &AttributeMappingPage::attributesRequested, this, [this](Site site) {
        if (site == Site::Alibaba)
            m_windows.openAttributes(site, m_askedAliCid.toLongLong(), false);
        else
            m_windows.openAttributes(site, m_chosenTbCid.toLongLong(), false);
    });
    connect(&windows, &MappingWindows::attributesArrived, this, &ConversionWindow::onAttributesArrived);
}

void ConversionWindow::ask()
{
    // A stop may have released the worker before the window came to its question.
    if (!m_exchange.ConversionOpen())
        return;
    {
        const QSignalBlocker blocker(m_pages);
        // Signals are blocked so the return to page one skips onPageChanged's check and save;
        // m_page is set by hand instead.
        m_pages->setCurrentIndex(CategoryPage);
        m_page = CategoryPage;
    }
    // A new question starts with no choice, so closing without a save answers with empty ids.
    m_chosenTbCid.clear();
    m_chosenTbCatId.clear();
    if (m_treeView->isEmpty())
        m_treeView->fill();

    m_askedAliCid = m_exchange.AskedAliCid();
    m_conversion.begin(m_askedAliCid.toLongLong());
    m_productLineEdit->setText(m_exchange.AskedProductText());
    m_aliPathLineEdit->setText(m_conversion.aliPath());
    // Without a known Alibaba category only page one is offered, and the tip is shown.
    setPairPagesVisible(m_conversion.aliKnown());
    m_tipLabel->setVisible(!m_conversion.aliKnown());
    if (m_conversion.pairId() != 0)
        showPair();

    // Preselection order: the Taobao cID already paired with this Alibaba category, else the first
    // Taobao caption that contains the Alibaba name, else nothing.
    if (m_conversion.pairedTbCid() != 0)
        m_treeView->selectCid(m_conversion.pairedTbCid());
    else if (!m_conversion.aliName().isEmpty())
        m_treeView->selectContaining(m_conversion.aliName());
    else
        m_treeView->clearSelection();
    // The path box is updated by hand, because no change signal arrives when the preselected item
    // is already current.
    onNodeSelected(m_treeView->selectedNode());
    show();
    raise();
    activateWindow();
}

void ConversionWindow::setPairPagesVisible(bool visible)
{
    m_pages->setTabVisible(AttributePage, visible);
    m_pages->setTabVisible(AliasPage, visible);
}

bool ConversionWindow::tipShown() const
{
    // isHidden, not isVisible: the answer follows setVisible even while the window itself is not
    // shown.
    return !m_tipLabel->isHidden();
}

void ConversionWindow::abandon()
{
    // Only a shown window is closed here, and done then answers the exchange; a hidden window does
    // not answer through this call.
    if (isVisible())
        done(QDialog::Rejected);
}

void ConversionWindow::onNodeSelected(const CategoryNode *node)
{
    m_tbPathLineEdit->setText(node ? CategoryTreeView::fullPath(*node) : QString());
}

bool ConversionWindow::canLeavePageOne()
{
    const CategoryNode *node = m_treeView->selectedNode();
    if (!node) {
        m_prompter.information(u"请先选择淘宝类目再进入到下一步！"_s);
        return false;
    }
    if (!node->info.isLower) {
        m_prompter.information(u"请先选择“最底层”的淘宝类目再进入到下一步！"_s);
        return false;
    }
    return true;
}

void ConversionWindow::onPageChanged(int index)
{
    // Only leaving page one is checked. A refused change is undone with signals blocked, so m_page
    // stays on page one.
    if (m_page == CategoryPage && index != CategoryPage && !canLeavePageOne()) {
        const QSignalBlocker blocker(m_pages);
        m_pages->setCurrentIndex(CategoryPage);
        return;
    }
    m_page = index;
    // Each entry to page two saves, so the attribute page works on the pair of the node selected
    // on page one.
    if (index == AttributePage)
        save();
}

bool ConversionWindow::save()
{
    const CategoryNode *node = m_treeView->selectedNode();
    const CategoryConversion::Saved saved =
        m_conversion.save(node ? std::optional<qint64>(node->info.cID) : std::nullopt);
    // The chosen ids come from the save, and done passes them on to the exchange.
    m_chosenTbCid = saved.chosenTbCid;
    m_chosenTbCatId = saved.chosenTbCatId;
    // With an unknown Alibaba category there is no pair to show and no attributes to fetch; this
    // counts as success.
    if (!m_conversion.aliKnown())
        return true;
    showPair();

    const qint64 aliCid = m_askedAliCid.toLongLong();
    const qint64 tbCid = m_chosenTbCid.toLongLong();
    // An attribute window opens for each side whose attributes are missing, and for both sides
    // when both are missing; onAttributesArrived re-shows the pair when they come.
    if (saved.aliAttributesMissing && saved.tbAttributesMissing) {
        m_prompter.information(u"当前商品的阿里(淘宝)类目的属性(属性值)均不存在，无法转换属性，软件将自动下载，"
                               u"务必在下载完成后再关闭下载窗口！"_s);
        m_windows.openAttributes(Site::Alibaba, aliCid, true);
        m_windows.openAttributes(Site::Taobao, tbCid, true);
    } else if (saved.tbAttributesMissing) {
        m_prompter.information(u"当前选择的淘宝类目的属性(属性值)均不存在，无法转换属性，软件将自动下载，"
                               u"务必在下载完成后再关闭下载窗口！"_s);
        m_windows.openAttributes(Site::Taobao, tbCid, true);
    } else if (saved.aliAttributesMissing) {
        m_prompter.information(u"当前商品的阿里巴巴类目的属性(属性值)均不存在，无法转换属性，软件将自动下载，"
                               u"务必在下载完成后再关闭下载窗口！"_s);
        m_windows.openAttributes(Site::Alibaba, aliCid, true);
    }
    // False when the save failed; continueDownload then keeps the window open.
    return saved.ok();
}

bool ConversionWindow::continueDownload()
{
    const CategoryNode *node = m_treeView->selectedNode();
    // Without a leaf the user may still go on, and the exchange is answered with empty ids;
    // declining keeps the window open.
    if (!node || !node->info.isLower) {
        const QString question =
            !node ? u"您未选择淘宝类目(对应于当前阿里巴巴的类目)，下载的商品将缺少淘宝类目，是否继续？"_s
                  : u"请选择“最底层”的淘宝类目作为当前商品的类目！\r\n如果不选择淘宝类目(对应于当前阿里巴巴的类目)，"
                    u"继续下载的商品将缺少淘宝类目，是否继续？"_s;
        if (!m_prompter.question(question))
            return false;
        m_chosenTbCid.clear();
        m_chosenTbCatId.clear();
        done(QDialog::Accepted);
        return true;
    }
    // A leaf is saved first; a failed save leaves the window open.
    if (!save())
        return false;
    done(QDialog::Accepted);
    return true;
}

void ConversionWindow::onAttributesArrived()
{
    if (!isVisible() || !m_conversion.aliKnown() || m_conversion.tbRow() == 0)
        return;
    // Every arrival from MappingWindows reaches here, but the pair views are re-run only when
    // attributesArrived returns true.
    if (m_conversion.attributesArrived())
        showPair();
}

void ConversionWindow::done(int result)
{
    // The dialog closes first and then answers the exchange. Every way out passes here: continue,
    // abandon, or closing the window, since reject also ends in done.
    QDialog::done(result);
    m_exchange.close(m_chosenTbCid, m_chosenTbCatId);
}

// The attribute views follow the pair through the category pair view. A view that cannot be re-run keeps what it
// showed: like the save's own store errors, that is not shown.
void ConversionWindow::showPair()
{
    static_cast<void>(m_data.RequeryView(m_data.view(ViewName::AdqAliTbCat), m_conversion.pairId()));
}

} // namespace rs
