/*
 * Drives the category and attribute mapping pages of the opened main window over a database that
 * SetUp fills with two category pairs. Tests select rows in the MappingGrid tables through their
 * selection models or press named buttons. They then check the row counts of AliTbCat, AliTbPro
 * and AliTbVal along with what the grids and footers show. The attribute and value grids follow
 * the current category and attribute pair, so tests select a category row before reading or
 * deleting details.
 */
#include "uifixture.h"

#include "foundation/database/datamodule.h"
#include "mapping/catalogstore.h"
#include "mapping/mappingstore.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/mapping/mappingpages.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// Two category pairs: 连衣裙 with the attributes 颜色 (红色, 蓝色) and 尺码 (S), T恤 with 颜色 (黑色); the store
// pairs attributes and values by name.
class MappingPages : public WindowTest
{
protected:
    // The counts asserted at the end show that adding the two category pairs also paired
    // attributes and values by name. 颜色 and 尺码 under 连衣裙 and 颜色 under T恤 make 3 attribute pairs,
    // and 红色, 蓝色, S and 黑色 make 4 value pairs.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        Database &db = m_engine->data().db();
        // The helpers give 0 when a store fails; value asserts on it, while category and attribute
        // pass the 0 on to the next call.
        const auto category = [&db](Site site, qint64 cid, const QString &name) {
            return StoreCategory(db, site, cid, 0, 1, true, name).valueOr(0);
        };
        const auto attribute = [&db](Site site, qint64 catRow, qint64 pid, const QString &name) {
            return StoreAttribute(db, site, catRow, pid, name, false, 1, 0, 0).valueOr(0);
        };
        const auto value = [&db](Site site, qint64 attributeRow, qint64 vid, const QString &name) {
            ASSERT_GT(StoreAttributeValue(db, site, attributeRow, vid, name).valueOr(0), 0);
        };
        // Both sites get the same catalogue with Taobao IDs 4000 higher, so 1001 pairs with 5001
        // and the Alibaba colour pid 11 has the Taobao pid 4011 that the grid test expects.
        for (const Site site : {Site::Alibaba, Site::Taobao}) {
            const qint64 offset = site == Site::Alibaba ? 0 : 4000;
            const qint64 dress = category(site, 1001 + offset, u"连衣裙"_s);
            const qint64 shirt = category(site, 1002 + offset, u"T恤"_s);
            const qint64 colour = attribute(site, dress, 11 + offset, u"颜色"_s);
            value(site, colour, 111 + offset, u"红色"_s);
            value(site, colour, 112 + offset, u"蓝色"_s);
            value(site, attribute(site, dress, 12 + offset, u"尺码"_s), 121 + offset, u"S"_s);
            value(site, attribute(site, shirt, 13 + offset, u"颜色"_s), 131 + offset, u"黑色"_s);
        }
        // AddCategoryMapping is given the Alibaba and Taobao cIDs, not the row IDs that
        // StoreCategory returned.
        MappingStore store(db);
        ASSERT_TRUE(store.AddCategoryMapping(1001, 5001).ok());
        ASSERT_TRUE(store.AddCategoryMapping(1002, 5002).ok());
        ASSERT_EQ(count(u"AliTbPro"_s), 3);
        ASSERT_EQ(count(u"AliTbVal"_s), 4);

        m_categoryPage = m_window->findChild<CategoryMappingPage *>();
        m_attributePage = m_window->findChild<AttributeMappingPage *>();
        ASSERT_NE(m_categoryPage, nullptr);
        ASSERT_NE(m_attributePage, nullptr);
        // Requerying the AdqAliTbCat view makes the category grid show the pairs stored straight
        // into the database above.
        ASSERT_TRUE(m_engine->data().RequeryView(m_engine->data().view(ViewName::AdqAliTbCat), 0).ok());
    }

    qint64 count(const QString &table)
    {
        return m_engine->data().db().scalar(u"select count(*) from "_s + table).toLongLong();
    }

    // Each listed row is added to the selection and made current in turn, so the last listed row
    // ends up current and the detail grids follow it.
    static void select(MappingGrid *grid, std::initializer_list<int> rows)
    {
        QTableView *table = grid->table();
        for (int row : rows) {
            table->selectionModel()->setCurrentIndex(table->model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    static QString cell(MappingGrid *grid, int row, int column)
    {
        return grid->table()->model()->index(row, column).data().toString();
    }

    // Reads the first QLabel under the grid, the footer that shows 总计数 with the row count.
    static QString footer(MappingGrid *grid) { return grid->findChild<QLabel *>()->text(); }

    void click(QWidget *page, const QString &name)
    {
        auto *button = page->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }

    CategoryMappingPage *m_categoryPage = nullptr;
    AttributeMappingPage *m_attributePage = nullptr;
};

// The mapping pages are tabs of pageTabWidget, but only 下载信息 and 选项 are visible; the three mapping
// tabs are hidden, in this order.
TEST_F(MappingPages, AreOnThePageControlButHidden)
{
    auto *tabs = child<QTabWidget>(u"pageTabWidget"_s);
    QStringList hidden;
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
        (tabs->isTabVisible(i) ? shown : hidden).append(tabs->tabText(i));
    EXPECT_EQ(shown, (QStringList{u"下载信息"_s, u"选项"_s}));
    EXPECT_EQ(hidden, (QStringList{u"类目和属性转换"_s, u"属性名和值转换"_s, u"销售属性别名"_s}));
}

// Columns 0 and 3 hold the Alibaba and Taobao codes, and columns 1 and 2 hold the names, as the
// header and cell checks show.
TEST_F(MappingPages, GridsFollowTheCurrentPairs)
{
    MappingGrid *categories = m_categoryPage->categoryGrid();
    const QAbstractItemModel *model = categories->table()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u"阿里类目编码"_s);
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), u"淘宝类目编码"_s);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(footer(categories), u"总计数：2"_s);
    EXPECT_EQ(cell(categories, 0, 0), u"1001"_s);
    EXPECT_EQ(cell(categories, 0, 1), u"连衣裙"_s);
    EXPECT_EQ(cell(categories, 1, 2), u"T恤"_s);
    EXPECT_EQ(cell(categories, 1, 3), u"5002"_s);

    select(categories, {0});
    EXPECT_EQ(m_categoryPage->attributeGrid()->table()->model()->rowCount(), 2);
    MappingGrid *attributes = m_attributePage->attributeGrid();
    ASSERT_EQ(attributes->table()->model()->rowCount(), 2);
    EXPECT_EQ(footer(attributes), u"总计数：2"_s);
    // The attribute rows have no fixed order, so the colour row is found by its name in column 1;
    // its Taobao pid is 11 + 4000 = 4011.
    const int colourRow = cell(attributes, 0, 1) == u"颜色"_s ? 0 : 1;
    EXPECT_EQ(cell(attributes, colourRow, 2), u"颜色"_s);
    EXPECT_EQ(cell(attributes, colourRow, 3), u"4011"_s);

    select(attributes, {colourRow});
    MappingGrid *values = m_attributePage->valueGrid();
    ASSERT_EQ(values->table()->model()->rowCount(), 2);
    EXPECT_EQ(footer(values), u"总计数：2"_s);
    QStringList pairs;
    // Each value row becomes name=name and the list is sorted, so the check holds for either row
    // order.
    for (int row = 0; row < 2; ++row)
        pairs.append(cell(values, row, 1) + u'=' + cell(values, row, 2));
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{u"红色=红色"_s, u"蓝色=蓝色"_s}));

    // The navigator moves the shared view; the details follow.
    m_categoryPage->findChild<QToolButton *>(u"categoryLastButton"_s)->click();
    // The last pair is T恤, which has the single attribute pair 颜色, and the category grid's current
    // row moves to it.
    EXPECT_EQ(attributes->table()->model()->rowCount(), 1);
    EXPECT_EQ(categories->table()->currentIndex().row(), 1);
}

// Deleting the 连衣裙 pair takes its two attribute pairs and three value pairs; T恤 keeps one of each,
// and no information prompt appears.
TEST_F(MappingPages, DeletingSelectedCategoryPairsTakesTheirDetailsAndNothingElse)
{
    select(m_categoryPage->categoryGrid(), {0});
    click(m_categoryPage, u"deleteSelectedCategoriesButton"_s);
    EXPECT_TRUE(m_prompter.texts(u"information"_s).isEmpty());
    EXPECT_EQ(count(u"AliTbCat"_s), 1);
    EXPECT_EQ(count(u"AliTbPro"_s), 1);
    EXPECT_EQ(count(u"AliTbVal"_s), 1);
    EXPECT_EQ(m_categoryPage->categoryGrid()->table()->model()->rowCount(), 1);
    EXPECT_EQ(footer(m_categoryPage->categoryGrid()), u"总计数：1"_s);
    EXPECT_TRUE(m_categoryPage->categoryGrid()->selectedRows().isEmpty());
    EXPECT_EQ(cell(m_categoryPage->categoryGrid(), 0, 1), u"T恤"_s);
    // The remaining pair is current, and its attribute pair is shown.
    EXPECT_EQ(m_attributePage->attributeGrid()->table()->model()->rowCount(), 1);
}

// With 连衣裙 current, the button removes that pair's two attribute pairs and three value pairs; both
// category pairs and T恤's details stay.
TEST_F(MappingPages, DeletingAllAttributePairsKeepsThoseOfOtherCategoryPairs)
{
    select(m_categoryPage->categoryGrid(), {0});
    click(m_attributePage, u"deleteAllAttributesButton"_s);
    EXPECT_EQ(count(u"AliTbCat"_s), 2);
    EXPECT_EQ(count(u"AliTbPro"_s), 1);
    EXPECT_EQ(count(u"AliTbVal"_s), 1);
    EXPECT_EQ(m_attributePage->attributeGrid()->table()->model()->rowCount(), 0);
    EXPECT_EQ(footer(m_categoryPage->attributeGrid()), u"总计数：0"_s);
    EXPECT_EQ(m_attributePage->valueGrid()->table()->model()->rowCount(), 0);
}

// Both values of the 颜色 pair are selected; deleting them leaves the other two value pairs and all
// three attribute pairs.
TEST_F(MappingPages, DeletingSelectedValuePairsStaysInTheCurrentAttributePair)
{
    select(m_categoryPage->categoryGrid(), {0});
    MappingGrid *attributes = m_attributePage->attributeGrid();
    select(attributes, {cell(attributes, 0, 1) == u"颜色"_s ? 0 : 1});
    select(m_attributePage->valueGrid(), {0, 1});
    click(m_attributePage, u"deleteSelectedValuesButton"_s);
    EXPECT_EQ(count(u"AliTbVal"_s), 2);
    EXPECT_EQ(count(u"AliTbPro"_s), 3);
    EXPECT_EQ(m_attributePage->valueGrid()->table()->model()->rowCount(), 0);
}

// A category is selected first so the detail grids have rows, then its selection is cleared. Each
// button must only show 请先选择记录再删除 and leave all three tables at their set-up counts.
TEST_F(MappingPages, DeletingWithoutASelectionAsksForOneAndDeletesNothing)
{
    select(m_categoryPage->categoryGrid(), {0});
    m_categoryPage->categoryGrid()->clearSelection();
    const struct
    {
        QWidget *page;
        const char *button;
    } cases[] = {
        {m_categoryPage, "deleteSelectedCategoriesButton"},
        {m_categoryPage, "deleteSelectedAttributesButton"},
        {m_attributePage, "deleteSelectedAttributesButton"},
        {m_attributePage, "deleteSelectedValuesButton"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared for each button, so each check sees only that click's prompts.
        m_prompter.clear();
        click(c.page, QString::fromLatin1(c.button));
        EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择记录再删除"_s});
    }
    EXPECT_EQ(count(u"AliTbCat"_s), 2);
    EXPECT_EQ(count(u"AliTbPro"_s), 3);
    EXPECT_EQ(count(u"AliTbVal"_s), 4);
}

} // namespace

} // namespace rs::test
