#include "ui/mapping/mappingpages.h"

#include "foundation/database/datamodule.h"
#include "mapping/mappingstore.h"
#include "ui/main/windowprompter.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/mapping/pairchooser.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

using Columns = QList<QPair<QString, QString>>;

Columns categoryColumns()
{
    return {{u"alicid"_s, u"阿里类目编码"_s},
            {u"alicName"_s, u"阿里类目"_s},
            {u"tbcName"_s, u"淘宝类目"_s},
            {u"tbcid"_s, u"淘宝类目编码"_s}};
}

Columns attributeColumns()
{
    return {{u"alipid"_s, u"阿里属性编码"_s},
            {u"alipname"_s, u"阿里属性"_s},
            {u"tbpname"_s, u"淘宝属性"_s},
            {u"tbpid"_s, u"淘宝属性编码"_s}};
}

Columns valueColumns()
{
    return {{u"alivid"_s, u"阿里属性值编码"_s},
            {u"alivname"_s, u"阿里属性值"_s},
            {u"tbvname"_s, u"淘宝属性值"_s},
            {u"tbvid"_s, u"淘宝属性值编码"_s}};
}

Columns aliasColumns()
{
    return {{u"sCat"_s, u"销售属性类型"_s},
            {u"sName"_s, u"销售属性名称"_s},
            {u"aName"_s, u"销售属性别名"_s},
            {u"sCatID"_s, u"类型编码"_s},
            {u"sNameID"_s, u"名称编码"_s}};
}

QPushButton *button(QWidget *owner, const QString &name, const QString &caption, std::function<void()> action)
{
    auto *pushButton = new QPushButton(caption);
    pushButton->setObjectName(name);
    QObject::connect(pushButton, &QPushButton::clicked, owner, std::move(action));
    return pushButton;
}

// First, prior, next and last row of a grid.
QHBoxLayout *navigator(MappingGrid *grid, const QString &prefix)
{
    auto *layout = new QHBoxLayout;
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
    return layout;
}

QWidget *framed(const QString &title, MappingGrid *grid, QHBoxLayout *buttons)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(grid, 1);
    buttons->addStretch();
    layout->addLayout(buttons);
    return group;
}

using Remove = std::function<DbResult(bool all, const ScratchSelection &selection)>;

// Deletes the selected (or all) rows of a grid through the store, then clears the selection, re-runs the view at
// the first selected row (gone, so the view keeps its first row) and counts again.
void deleteRows(DataModule &data, WindowPrompter &prompter, MappingGrid *grid, bool all, const Remove &remove)
{
    ScratchSelection selection;
    if (!all) {
        const QList<int> rows = grid->selectedRows();
        if (rows.isEmpty()) {
            prompter.information(u"请先选择记录再删除"_s);
            return;
        }
        selection = data.SelectionToScratch(grid->view(), rows);
        if (!selection.ok) {
            prompter.information(selection.error);
            return;
        }
    }
    const DbResult removed = remove(all, selection);
    grid->clearSelection();
    const DbResult requeried = data.RequeryView(grid->view(), all ? 0 : selection.firstKey);
    grid->refreshFooter();
    if (!removed)
        prompter.information(removed.error);
    else if (!requeried)
        prompter.information(requeried.error);
}

void requery(DataModule &data, WindowPrompter &prompter, MappingGrid *grid)
{
    const DbResult requeried = data.RequeryView(grid->view(), data.CurrentViewId(grid->view()));
    grid->refreshFooter();
    if (!requeried)
        prompter.information(requeried.error);
}

DbResult deleteAttributes(DataModule &data, bool all, const ScratchSelection &selection)
{
    return MappingStore(data.db()).DeleteAttributeMappings(all, selection,
                                                           data.CurrentViewId(data.view(ViewName::AdqAliTbCat)));
}

DbResult deleteValues(DataModule &data, bool all, const ScratchSelection &selection)
{
    return MappingStore(data.db()).DeleteValueMappings(all, selection,
                                                       data.CurrentViewId(data.view(ViewName::AdqAliTbPro)));
}

} // namespace

CategoryMappingPage::CategoryMappingPage(DataModule &data, WindowPrompter &prompter, QWidget *parent)
    : QWidget(parent), m_data(data), m_prompter(prompter)
{
    m_categoryGrid = new MappingGrid(data.view(ViewName::AdqAliTbCat), categoryColumns());
    m_categoryGrid->setObjectName(u"categoryPairGrid"_s);
    m_attributeGrid = new MappingGrid(data.view(ViewName::AdqAliTbPro), attributeColumns());
    m_attributeGrid->setObjectName(u"categoryAttributePairGrid"_s);

    auto *categoryButtons = navigator(m_categoryGrid, u"category"_s);
    categoryButtons->addWidget(button(this, u"addPairButton"_s, u"&A新增"_s, [this] { Q_EMIT addPairRequested(); }));
    categoryButtons->addWidget(button(this, u"changePairButton"_s, u"&E修改"_s, [this] { changeCurrentPair(); }));
    connect(m_categoryGrid, &MappingGrid::rowActivated, this, &CategoryMappingPage::changeCurrentPair);
    categoryButtons->addWidget(
        button(this, u"deleteSelectedCategoriesButton"_s, u"&D删除所选"_s, [this] { deleteSelectedCategories(); }));
    categoryButtons->addWidget(
        button(this, u"deleteAllCategoriesButton"_s, u"&D删除全部"_s, [this] { deleteAllCategories(); }));
    categoryButtons->addWidget(
        button(this, u"refreshCategoriesButton"_s, u"&R刷新"_s, [this] { refreshCategories(); }));
    categoryButtons->addWidget(
        button(this, u"aliTreeButton"_s, u"&A阿里类目树>>"_s, [this] { Q_EMIT treeRequested(Site::Alibaba); }));
    categoryButtons->addWidget(
        button(this, u"tbTreeButton"_s, u"&T淘宝类目树>>"_s, [this] { Q_EMIT treeRequested(Site::Taobao); }));

    m_chooser = new PairChooser(data, prompter, this);
    m_chooser->attachAttributeGrid(m_attributeGrid);
    auto *attributeButtons = navigator(m_attributeGrid, u"attribute"_s);
    attributeButtons->addWidget(
        button(this, u"addAttributeButton"_s, u"&A新  增"_s, [this] { m_attributeGrid->appendBlankRow(); }));
    attributeButtons->addWidget(
        button(this, u"deleteSelectedAttributesButton"_s, u"&E删除所选"_s, [this] { deleteSelectedAttributes(); }));
    attributeButtons->addWidget(
        button(this, u"deleteAllAttributesButton"_s, u"&D删除全部"_s, [this] { deleteAllAttributes(); }));
    attributeButtons->addWidget(
        button(this, u"refreshAttributesButton"_s, u"&R刷  新"_s, [this] { refreshAttributes(); }));
    attributeButtons->addWidget(button(this, u"aliAttributesButton"_s, u"&A阿里属性>>"_s,
                                       [this] { Q_EMIT attributesRequested(Site::Alibaba); }));
    attributeButtons->addWidget(
        button(this, u"tbAttributesButton"_s, u"&R淘宝属性>>"_s, [this] { Q_EMIT attributesRequested(Site::Taobao); }));

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(framed(u"类目对应关系"_s, m_categoryGrid, categoryButtons));
    splitter->addWidget(framed(u"属性对应关系"_s, m_attributeGrid, attributeButtons));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

void CategoryMappingPage::changeCurrentPair()
{
    const View &pairs = m_categoryGrid->view();
    if (!pairs.isOpen() || pairs.rowCount() == 0) {
        m_prompter.information(u"没有记录可以修改"_s);
        return;
    }
    Q_EMIT changePairRequested();
}

void CategoryMappingPage::deleteSelectedCategories()
{
    deleteRows(m_data, m_prompter, m_categoryGrid, false, [this](bool all, const ScratchSelection &selection) {
        return MappingStore(m_data.db()).DeleteCategoryMappings(all, selection);
    });
}

void CategoryMappingPage::deleteAllCategories()
{
    deleteRows(m_data, m_prompter, m_categoryGrid, true, [this](bool all, const ScratchSelection &selection) {
        return MappingStore(m_data.db()).DeleteCategoryMappings(all, selection);
    });
}

void CategoryMappingPage::refreshCategories()
{
    requery(m_data, m_prompter, m_categoryGrid);
}

void CategoryMappingPage::deleteSelectedAttributes()
{
    deleteRows(m_data, m_prompter, m_attributeGrid, false, [this](bool all, const ScratchSelection &selection) {
        return deleteAttributes(m_data, all, selection);
    });
}

void CategoryMappingPage::deleteAllAttributes()
{
    deleteRows(m_data, m_prompter, m_attributeGrid, true, [this](bool all, const ScratchSelection &selection) {
        return deleteAttributes(m_data, all, selection);
    });
}

void CategoryMappingPage::refreshAttributes()
{
    requery(m_data, m_prompter, m_attributeGrid);
}

AttributeMappingPage::AttributeMappingPage(DataModule &data, WindowPrompter &prompter, QWidget *parent)
    : QWidget(parent), m_data(data), m_prompter(prompter)
{
    m_attributeGrid = new MappingGrid(data.view(ViewName::AdqAliTbPro), attributeColumns());
    m_attributeGrid->setObjectName(u"attributePairGrid"_s);
    m_valueGrid = new MappingGrid(data.view(ViewName::AdqAliTbVal), valueColumns());
    m_valueGrid->setObjectName(u"valuePairGrid"_s);

    m_chooser = new PairChooser(data, prompter, this);
    m_chooser->attachAttributeGrid(m_attributeGrid);
    m_chooser->attachValueGrid(m_valueGrid);
    auto *attributeButtons = navigator(m_attributeGrid, u"attribute"_s);
    attributeButtons->addWidget(
        button(this, u"addAttributeButton"_s, u"&A新  增"_s, [this] { m_attributeGrid->appendBlankRow(); }));
    attributeButtons->addWidget(
        button(this, u"deleteSelectedAttributesButton"_s, u"&E删除所选"_s, [this] { deleteSelectedAttributes(); }));
    attributeButtons->addWidget(
        button(this, u"deleteAllAttributesButton"_s, u"&D删除全部"_s, [this] { deleteAllAttributes(); }));
    attributeButtons->addWidget(
        button(this, u"refreshAttributesButton"_s, u"&R刷  新"_s, [this] { refreshAttributes(); }));
    attributeButtons->addWidget(button(this, u"aliAttributesButton"_s, u"&A阿里属性>>"_s,
                                       [this] { Q_EMIT attributesRequested(Site::Alibaba); }));
    attributeButtons->addWidget(
        button(this, u"tbAttributesButton"_s, u"&R淘宝属性>>"_s, [this] { Q_EMIT attributesRequested(Site::Taobao); }));

    auto *valueButtons = navigator(m_valueGrid, u"value"_s);
    valueButtons->addWidget(
        button(this, u"addValueButton"_s, u"&A新  增"_s, [this] { m_valueGrid->appendBlankRow(); }));
    valueButtons->addWidget(
        button(this, u"deleteSelectedValuesButton"_s, u"&E删除所选"_s, [this] { deleteSelectedValues(); }));
    valueButtons->addWidget(button(this, u"deleteAllValuesButton"_s, u"&D删除全部"_s, [this] { deleteAllValues(); }));
    valueButtons->addWidget(button(this, u"refreshValuesButton"_s, u"&R刷  新"_s, [this] { refreshValues(); }));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(framed(u"属性名对应关系"_s, m_attributeGrid, attributeButtons));
    splitter->addWidget(framed(u"属性值对应关系"_s, m_valueGrid, valueButtons));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
}

void AttributeMappingPage::deleteSelectedAttributes()
{
    deleteRows(m_data, m_prompter, m_attributeGrid, false, [this](bool all, const ScratchSelection &selection) {
        return deleteAttributes(m_data, all, selection);
    });
}

void AttributeMappingPage::deleteAllAttributes()
{
    deleteRows(m_data, m_prompter, m_attributeGrid, true, [this](bool all, const ScratchSelection &selection) {
        return deleteAttributes(m_data, all, selection);
    });
}

void AttributeMappingPage::refreshAttributes()
{
    requery(m_data, m_prompter, m_attributeGrid);
}

void AttributeMappingPage::deleteSelectedValues()
{
    deleteRows(m_data, m_prompter, m_valueGrid, false,
               [this](bool all, const ScratchSelection &selection) { return deleteValues(m_data, all, selection); });
}

void AttributeMappingPage::deleteAllValues()
{
    deleteRows(m_data, m_prompter, m_valueGrid, true,
               [this](bool all, const ScratchSelection &selection) { return deleteValues(m_data, all, selection); });
}

void AttributeMappingPage::refreshValues()
{
    requery(m_data, m_prompter, m_valueGrid);
}

SaleAliasPage::SaleAliasPage(DataModule &data, QWidget *parent) : QWidget(parent)
{
    m_aliasGrid = new MappingGrid(data.view(ViewName::AdqSaleAli), aliasColumns());
    m_aliasGrid->setObjectName(u"saleAliasGrid"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_aliasGrid);
}

} // namespace rs
