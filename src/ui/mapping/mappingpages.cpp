/*
 * Builds the three mapping pages (category pairs with their attribute pairs, attribute pairs with
 * their value pairs, and sale aliases) from grids over views that the DataModule shares. Each grid
 * is made by grid() from a view name and a column list. PairActions turns the buttons under a grid
 * into callbacks: delete through a MappingPairs member, re-run the view, refresh the footer, then
 * prompt. The two pair pages attach their attribute and value grids to their own PairChooser so
 * that the name cells open pickers. Buttons that need windows outside the page only emit the
 * page's signals.
 */
#include "ui/mapping/mappingpages.h"

#include "foundation/database/datamodule.h"
#include "shell/mappingpairs.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/gridsection.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/mapping/pairchooser.h"

#include <QGroupBox>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

using Columns = QList<QPair<QString, QString>>;

// Each entry is a view column name and its header caption, in display order.
Columns categoryColumns()
{
    return {{u"alicid"_s, u"阿里类目编码"_s},
            {u"alicName"_s, u"阿里类目"_s},
            {u"tbcName"_s, u"淘宝类目"_s},
            {u"tbcid"_s, u"淘宝类目编码"_s}};
}

// Code, Alibaba name, Taobao name, code: the name columns sit at indexes 1 and 2, which
// PairChooser's AliNameColumn and TbNameColumn assume for the grids attached to it.
Columns attributeColumns()
{
    return {{u"alipid"_s, u"阿里属性编码"_s},
            {u"alipname"_s, u"阿里属性"_s},
            {u"tbpname"_s, u"淘宝属性"_s},
            {u"tbpid"_s, u"淘宝属性编码"_s}};
}

// Same layout as the attribute columns, so the value grid can be attached to a PairChooser too.
Columns valueColumns()
{
    return {{u"alivid"_s, u"阿里属性值编码"_s},
            {u"alivname"_s, u"阿里属性值"_s},
            {u"tbvname"_s, u"淘宝属性值"_s},
            {u"tbvid"_s, u"淘宝属性值编码"_s}};
}

// Five columns, unlike the pair grids; no chooser is attached to the alias grid.
Columns aliasColumns()
{
    return {{u"sCat"_s, u"销售属性类型"_s},
            {u"sName"_s, u"销售属性名称"_s},
            {u"aName"_s, u"销售属性别名"_s},
            {u"sCatID"_s, u"类型编码"_s},
            {u"sNameID"_s, u"名称编码"_s}};
}

// Two calls with the same ViewName hand their grids the model that data.view returns, so
// AdqAliTbPro feeds the attribute grid on both pair pages.
MappingGrid *grid(DataModule &data, ViewName view, const Columns &columns, const QString &name)
{
    auto *mappingGrid = new MappingGrid(data.view(view), columns);
    mappingGrid->setObjectName(name);
    return mappingGrid;
}

using Remove = Result<void> (MappingPairs::*)(bool all, const ScratchSelection &selection);

// What the buttons under a grid of pairs do.
class PairActions final
{
public:
    // Holds references only. The lambdas copy the object, and so the references, so the
    // DataModule, MappingPairs and WindowPrompter must outlive every button made from it.
    PairActions(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter)
        : m_data(data), m_pairs(pairs), m_prompter(prompter)
    {
    }

    std::function<void()> deleteSelected(MappingGrid *grid, Remove remove) const
    {
        // *this is captured by copy because the PairActions built in a page constructor is a local
        // that is gone once the constructor returns.
        return [*this, grid, remove] { deleteRows(grid, false, remove); };
    }

    std::function<void()> deleteAll(MappingGrid *grid, Remove remove) const
    {
        return [*this, grid, remove] { deleteRows(grid, true, remove); };
    }

    // Re-runs the grid's view without deleting anything, keeping its current row.
    std::function<void()> refresh(MappingGrid *grid) const
    {
        return [*this, grid] { requery(grid); };
    }

private:
    // Deletes the selected (or all) rows of a grid, then clears the selection, re-runs the view at the first
    // selected row (gone, so the view keeps its first row) and counts again.
    void deleteRows(MappingGrid *grid, bool all, Remove remove) const
    {
        // For a delete-all the selection stays default-constructed and is passed to the store as
        // is.
        ScratchSelection selection;
        if (!all) {
            const QList<int> rows = grid->selectedRows();
            // Nothing selected: prompt and return before any store call.
            if (rows.isEmpty()) {
                m_prompter.information(u"请先选择记录再删除"_s);
                return;
            }
            // Turns the grid rows into a ScratchSelection whose ok flag decides whether the
            // deletion goes ahead; on failure its error text is shown.
            selection = m_data.SelectionToScratch(grid->view(), rows);
            if (!selection.ok) {
                m_prompter.information(selection.error);
                return;
            }
        }
        // Calls the member chosen by the caller, e.g. deleteCategoryPairs(false, selection) for
        // the selected-categories button.
        const Result<void> removed = (m_pairs.*remove)(all, selection);
        // The clear and the requery run even when removal failed, so the grid shows what is stored
        // now.
        grid->clearSelection();
        // Delete-all positions on key 0; otherwise on the first selected key, which no longer
        // exists after a successful delete.
        const Result<void> requeried = m_data.RequeryView(grid->view(), all ? 0 : selection.firstKey);
        grid->refreshFooter();
        // At most one message: the removal error first, and the requery error only when removal
        // succeeded.
        if (!removed)
            m_prompter.information(removed.error());
        else if (!requeried)
            m_prompter.information(requeried.error());
    }

    void requery(MappingGrid *grid) const
    {
        // Positions on CurrentViewId so the row that was current before the refresh stays current.
        const Result<void> requeried = m_data.RequeryView(grid->view(), m_data.CurrentViewId(grid->view()));
        grid->refreshFooter();
        if (!requeried)
            m_prompter.information(requeried.error());
    }

    DataModule &m_data;
    MappingPairs &m_pairs;
    WindowPrompter &m_prompter;
};

// No add button here; a new category pair goes through the page's addPairRequested.
QList<GridAction> categoryPairActions(const PairActions &actions, MappingGrid *grid)
{
    const Remove remove = &MappingPairs::deleteCategoryPairs;
    return {{u"deleteSelectedCategoriesButton"_s, u"&D删除所选"_s, actions.deleteSelected(grid, remove)},
            {u"deleteAllCategoriesButton"_s, u"&D删除全部"_s, actions.deleteAll(grid, remove)},
            {u"refreshCategoriesButton"_s, u"&R刷新"_s, actions.refresh(grid)}};
}

// The attribute pairs of the current category pair, on both pages: a new row, the deletions and the refresh.
QList<GridAction> attributePairActions(const PairActions &actions, MappingGrid *grid)
{
    // The add button only appends a blank row; the pair is created when a name cell of that row is
    // chosen through PairChooser.
    const Remove remove = &MappingPairs::deleteAttributePairs;
    return {{u"addAttributeButton"_s, u"&A新  增"_s, [grid] { grid->appendBlankRow(); }},
            {u"deleteSelectedAttributesButton"_s, u"&E删除所选"_s, actions.deleteSelected(grid, remove)},
            {u"deleteAllAttributesButton"_s, u"&D删除全部"_s, actions.deleteAll(grid, remove)},
            {u"refreshAttributesButton"_s, u"&R刷  新"_s, actions.refresh(grid)}};
}

QList<GridAction> valuePairActions(const PairActions &actions, MappingGrid *grid)
{
    // Same buttons as the attribute grid, bound to deleteValuePairs.
    const Remove remove = &MappingPairs::deleteValuePairs;
    return {{u"addValueButton"_s, u"&A新  增"_s, [grid] { grid->appendBlankRow(); }},
            {u"deleteSelectedValuesButton"_s, u"&E删除所选"_s, actions.deleteSelected(grid, remove)},
            {u"deleteAllValuesButton"_s, u"&D删除全部"_s, actions.deleteAll(grid, remove)},
            {u"refreshValuesButton"_s, u"&R刷  新"_s, actions.refresh(grid)}};
}

// The buttons that open the attribute windows of the two sites.
template <typename Page> QList<GridAction> attributeWindowActions(Page *page)
{
    // A template so both pages can use it; each declares its own attributesRequested signal.
    return {{u"aliAttributesButton"_s, u"&A阿里属性>>"_s, [page] { Q_EMIT page->attributesRequested(Site::Alibaba); }},
            {u"tbAttributesButton"_s, u"&R淘宝属性>>"_s, [page] { Q_EMIT page->attributesRequested(Site::Taobao); }}};
}

} // namespace

// The attribute grid gets a different object name than the one on AttributeMappingPage, though
// both show AdqAliTbPro.
CategoryMappingPage::CategoryMappingPage(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                                         QWidget *parent)
    : QWidget(parent), m_prompter(prompter),
      m_categoryGrid(grid(data, ViewName::AdqAliTbCat, categoryColumns(), u"categoryPairGrid"_s)),
      m_attributeGrid(grid(data, ViewName::AdqAliTbPro, attributeColumns(), u"categoryAttributePairGrid"_s)),
      m_chooser(new PairChooser(data, pairs, prompter, this))
{
    // Only the attribute grid gets pickers; category pairs are changed through
    // changePairRequested.
    m_chooser->attachGrid(m_attributeGrid, PairPicker::Kind::Attribute);
    // Activating a row of the category grid goes through the same check as the change button.
    connect(m_categoryGrid, &MappingGrid::rowActivated, this, &CategoryMappingPage::changeCurrentPair);

    const PairActions actions(data, pairs, prompter);
    // Button order: add, change, the three pair actions, then the two tree buttons.
    const QList<GridAction> categoryActions =
        QList<GridAction>{{u"addPairButton"_s, u"&A新增"_s, [this] { Q_EMIT addPairRequested(); }},
                          {u"changePairButton"_s, u"&E修改"_s, [this] { changeCurrentPair(); }}} +
        categoryPairActions(actions, m_categoryGrid) +
        QList<GridAction>{{u"aliTreeButton"_s, u"&A阿里类目树>>"_s, [this] { Q_EMIT treeRequested(Site::Alibaba); }},
                          {u"tbTreeButton"_s, u"&T淘宝类目树>>"_s, [this] { Q_EMIT treeRequested(Site::Taobao); }}};
    // Vertical split: category pairs above, their attribute pairs below.
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(gridSection(u"类目对应关系"_s, m_categoryGrid, u"category"_s, categoryActions));
    splitter->addWidget(gridSection(u"属性对应关系"_s, m_attributeGrid, u"attribute"_s,
                                    attributePairActions(actions, m_attributeGrid) + attributeWindowActions(this)));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

void CategoryMappingPage::changeCurrentPair()
{
    // A closed view or one with no rows has no current pair to change, so the prompt replaces the
    // signal.
    const QueryModel &pairs = m_categoryGrid->view();
    if (!pairs.isOpen() || pairs.rowCount() == 0) {
        m_prompter.information(u"没有记录可以修改"_s);
        return;
    }
    Q_EMIT changePairRequested();
}

// Has its own PairChooser and therefore its own pickers, separate from CategoryMappingPage's.
AttributeMappingPage::AttributeMappingPage(DataModule &data, MappingPairs &pairs, WindowPrompter &prompter,
                                           QWidget *parent)
    : QWidget(parent), m_attributeGrid(grid(data, ViewName::AdqAliTbPro, attributeColumns(), u"attributePairGrid"_s)),
      m_valueGrid(grid(data, ViewName::AdqAliTbVal, valueColumns(), u"valuePairGrid"_s)),
      m_chooser(new PairChooser(data, pairs, prompter, this))
{
    m_chooser->attachGrid(m_attributeGrid, PairPicker::Kind::Attribute);
    // The value grid's cells choose values, picked from the AdqAliVal or AdqTbVal views.
    m_chooser->attachGrid(m_valueGrid, PairPicker::Kind::Value);

    const PairActions actions(data, pairs, prompter);
    // Horizontal split: attribute pairs left, value pairs right.
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(gridSection(u"属性名对应关系"_s, m_attributeGrid, u"attribute"_s,
                                    attributePairActions(actions, m_attributeGrid) + attributeWindowActions(this)));
    splitter->addWidget(
        gridSection(u"属性值对应关系"_s, m_valueGrid, u"value"_s, valuePairActions(actions, m_valueGrid)));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

// Display only: no buttons, no chooser.
SaleAliasPage::SaleAliasPage(DataModule &data, QWidget *parent)
    : QWidget(parent), m_aliasGrid(grid(data, ViewName::AdqSaleAli, aliasColumns(), u"saleAliasGrid"_s))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_aliasGrid);
}

} // namespace rs
