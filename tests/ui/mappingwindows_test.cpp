// The mapping windows through the real main window: the category tree windows, the add and change windows of a
// category pair and the pickers of the pair grids.

#include "uifixture.h"

#include "foundation/database/datamodule.h"
#include "mapping/catalogstore.h"
#include "mapping/mappingstore.h"
#include "ui/mapping/categorypairaddwindow.h"
#include "ui/mapping/categorypairchangewindow.h"
#include "ui/mapping/categorytreeview.h"
#include "ui/mapping/categorytreewindow.h"
#include "ui/mapping/choicedelegate.h"
#include "ui/mapping/mappingeditors.h"
#include "ui/mapping/mappinggrid.h"
#include "ui/mapping/mappingpages.h"
#include "ui/mapping/pairchooser.h"
#include "ui/mapping/pairpicker.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace rs::test {

namespace {

// A row of the set-up that must be stored: its ID.
qint64 stored(Result<qint64> result)
{
    // EXPECT rather than ASSERT lets a failed store be reported with its error text while the
    // set-up goes on, using 0 as the ID.
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.valueOr(0);
}

// Both catalogues hold 女装 > 半身裙, 连衣裙 and 男装 > T恤 (Alibaba 2000..., Taobao 5000...). Alibaba 连衣裙 has
// 颜色 (红色, 蓝色) and 尺寸 (S); Taobao 连衣裙 has 颜色 (红色, 蓝色), 尺码 (S, M) and below 颜色 the child 深浅;
// Taobao 半身裙 has 颜色 (红色).
class MappingWindowsTest : public WindowTest
{
protected:
    // Category cIDs are offsets from a base per site, 2000 for Alibaba and 5000 for Taobao: base
    // is 女装, base+1 连衣裙, base+2 半身裙, base+100 男装 and base+101 T恤. Attributes and values hang on
    // row IDs, so the dress and skirt rows are looked up by cID before their attributes are
    // stored.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(openWindow());
        Database &db = m_engine->data().db();
        for (const Site site : {Site::Alibaba, Site::Taobao}) {
            const qint64 base = site == Site::Alibaba ? 2000 : 5000;
            stored(StoreCategory(db, site, base, 0, 0, false, u"女装"_s));
            stored(StoreCategory(db, site, base + 1, base, 1, true, u"连衣裙"_s));
            stored(StoreCategory(db, site, base + 2, base, 1, true, u"半身裙"_s));
            stored(StoreCategory(db, site, base + 100, 0, 0, false, u"男装"_s));
            stored(StoreCategory(db, site, base + 101, base + 100, 1, true, u"T恤"_s));
        }
        const qint64 aliDress = row(u"AliCat"_s, 2001);
        const qint64 aliColour = stored(StoreAttribute(db, Site::Alibaba, aliDress, 1, u"颜色"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, Site::Alibaba, aliColour, 11, u"红色"_s));
        stored(StoreAttributeValue(db, Site::Alibaba, aliColour, 12, u"蓝色"_s));
        const qint64 aliSize = stored(StoreAttribute(db, Site::Alibaba, aliDress, 2, u"尺寸"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, Site::Alibaba, aliSize, 21, u"S"_s));
        const qint64 tbDress = row(u"TbCat"_s, 5001);
        const qint64 tbColour = stored(StoreAttribute(db, Site::Taobao, tbDress, 20, u"颜色"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, Site::Taobao, tbColour, 201, u"红色"_s));
        stored(StoreAttributeValue(db, Site::Taobao, tbColour, 202, u"蓝色"_s));
        const qint64 tbSize = stored(StoreAttribute(db, Site::Taobao, tbDress, 21, u"尺码"_s, false, 1, 0, 0));
        stored(StoreAttributeValue(db, Site::Taobao, tbSize, 211, u"S"_s));
        stored(StoreAttributeValue(db, Site::Taobao, tbSize, 212, u"M"_s));
        // 深浅 gets the Taobao 颜色 row in the parent position, making it a child attribute. The
        // picker test counts it among three offered names and sees the top-level box remove it.
        stored(StoreAttribute(db, Site::Taobao, tbDress, 22, u"深浅"_s, false, 1, tbColour, 0));
        // Taobao 半身裙 has only 颜色 with 红色, so repointing a pair from 连衣裙 to it in the change test
        // leaves one attribute pair and one value pair.
        const qint64 tbSkirt = row(u"TbCat"_s, 5002);
        stored(StoreAttributeValue(db, Site::Taobao,
                                   stored(StoreAttribute(db, Site::Taobao, tbSkirt, 23, u"颜色"_s, false, 1, 0, 0)),
                                   231, u"红色"_s));

        m_editors = m_window->findChild<MappingEditors *>();
        m_categoryPage = m_window->findChild<CategoryMappingPage *>();
        m_attributePage = child<AttributeMappingPage>(u"attributeMappingPage"_s);
        ASSERT_NE(m_editors, nullptr);
        ASSERT_NE(m_categoryPage, nullptr);
        ASSERT_NE(m_attributePage, nullptr);
        // The options page's button is the way to the management pages.
        child<QTabWidget>(u"pageTabWidget"_s)->setCurrentIndex(1);
        // The management button on the options page switches to the category mapping page, so
        // every test starts there.
        auto *management = child<QPushButton>(u"mappingManagementButton"_s);
        ASSERT_NE(management, nullptr);
        management->click();
        ASSERT_EQ(child<QTabWidget>(u"pageTabWidget"_s)->currentWidget(), m_categoryPage);
    }

    // Turns a cID into the row ID that the store calls and the pair table's tcID use.
    qint64 row(const QString &table, qint64 cid)
    {
        return m_engine->data().db().scalar(u"select ID from %1 where cID = ?"_s.arg(table), {cid}).toLongLong();
    }
    qint64 count(const QString &sql) { return m_engine->data().db().scalar(sql).toLongLong(); }
    // Lists each stored value pair as Alibaba name=Taobao name, sorted so the checks ignore the
    // order of insertion.
    QStringList valuePairs()
    {
        QStringList pairs;
        Statement rows = m_engine->data().db().prepare(
            u"select a.vName || '=' || t.vName from AliTbVal m join AliVal a on a.ID = m.avID "
            u"join TbVal t on t.ID = m.tvID"_s);
        while (rows.next())
            pairs.append(rows.text(0));
        pairs.sort();
        return pairs;
    }

    // Also demands a visible button, because QAbstractButton::click still fires on a hidden button
    // and would mask a button the window failed to show.
    static void click(QWidget *owner, const QString &name)
    {
        auto *button = owner->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        button->click();
    }

    // Picks a category in the tree window the editor opens for the site.
    void pick(QWidget *editor, Site site, qint64 cid)
    {
        // Each step asserts, so a tree window that did not open or lacks the cID stops the pick
        // before OK is pressed; OK must then close the window.
        click(editor, site == Site::Alibaba ? u"aliTreeButton"_s : u"tbTreeButton"_s);
        CategoryTreeWindow *tree = m_editors->treeWindow(site);
        ASSERT_TRUE(tree->isVisible());
        ASSERT_TRUE(tree->treeView()->selectCid(cid));
        click(tree, u"okButton"_s);
        EXPECT_FALSE(tree->isVisible());
    }

    // Presses the drop-down button of a cell; while the picker waits, chooseRow picks in it.
    static void chooseInCell(MappingGrid *grid, int row, int column, const std::function<void(PairPicker *)> &chooseRow)
    {
        // The timer is queued before the click. The picker waits in its own event loop, so the
        // zero-delay timer fires while it is open and finds the visible PairPicker in the grid's
        // window. picked stays false, and the test fails, if no picker opened.
        QTableView *table = grid->table();
        // Scrolled into view first, since a cell outside the viewport has an empty visual
        // rectangle and the click would miss it.
        table->scrollTo(table->model()->index(row, column));
        const QRect cell = table->visualRect(table->model()->index(row, column));
        ASSERT_FALSE(cell.isEmpty());
        bool picked = false;
        QTimer::singleShot(0, [&] {
            for (PairPicker *picker : grid->window()->findChildren<PairPicker *>()) {
                if (picker->isVisible()) {
                    chooseRow(picker);
                    picked = true;
                }
            }
        });
        // The click lands on the centre of the drop-down button that ChoiceDelegate::buttonRect
        // places inside the cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, ChoiceDelegate::buttonRect(cell).center());
        EXPECT_TRUE(picked);
    }

    // Makes the row of the picker's list whose name column reads name current and presses OK.
    static void chooseNamed(PairPicker *picker, const QString &name)
    {
        // Matches column 1 exactly. If no row matches, the failure is recorded and the picker is
        // rejected, so its wait ends and the test can carry on.
        QAbstractItemModel *model = picker->table()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 1).data().toString() == name) {
                picker->table()->setCurrentIndex(model->index(r, 0));
                picker->findChild<QPushButton *>(u"okButton"_s)->click();
                return;
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        picker->reject();
    }

    static QString cell(MappingGrid *grid, int row, int column)
    {
        return grid->table()->model()->index(row, column).data().toString();
    }

    MappingEditors *m_editors = nullptr;
    CategoryMappingPage *m_categoryPage = nullptr;
    AttributeMappingPage *m_attributePage = nullptr;
};

TEST_F(MappingWindowsTest, TreeWindowSearchesForwardsShowsThePathAndReportsWhatItCannotFind)
{
    click(m_categoryPage, u"aliTreeButton"_s);
    CategoryTreeWindow *tree = m_editors->treeWindow(Site::Alibaba);
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->windowTitle(), u"阿里巴巴类目管理"_s);
    // Browsing: the cancel button closes, there is nothing to hand over.
    EXPECT_EQ(tree->findChild<QPushButton *>(u"cancelButton"_s)->text(), u"&C关闭"_s);
    EXPECT_FALSE(tree->findChild<QPushButton *>(u"okButton"_s)->isVisible());
    EXPECT_EQ(tree->treeView()->selectedNode(), nullptr);

    // Top-down: 女装, 半身裙, 连衣裙, 男装, T恤.
    CategoryTreeView *view = tree->treeView();
    // Setting the text already searches, selecting the first match from the top, 半身裙 (2002), which
    // comes before 连衣裙 in the tree.
    view->searchBox()->setText(u"裙"_s);
    ASSERT_NE(view->selectedNode(), nullptr);
    EXPECT_EQ(view->selectedNode()->info.cID, 2002);
    EXPECT_EQ(tree->pathText(), u"女装>>半身裙"_s);
    click(view, u"findNextButton"_s);
    EXPECT_EQ(view->selectedNode()->info.cID, 2001);
    EXPECT_EQ(tree->pathText(), u"女装>>连衣裙"_s);
    EXPECT_TRUE(m_prompter.shown.isEmpty());
    // A third search, past the last match, reports the text in brackets and leaves 连衣裙 selected.
    click(view, u"findNextButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"没有找到：[裙] "_s});
    EXPECT_EQ(view->selectedNode()->info.cID, 2001);

    // The search is exact: letter case counts.
    view->searchBox()->setText(u"t恤"_s);
    m_prompter.clear();
    click(view, u"findNextButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"没有找到：[t恤] "_s});
    // Text of spaces only counts as empty and is not searched.
    view->searchBox()->setText(u"  "_s);
    m_prompter.clear();
    click(view, u"findNextButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"查找内容不能为空！"_s});
    click(tree, u"cancelButton"_s);
    EXPECT_FALSE(tree->isVisible());
}

// Save checks the Alibaba pick first, then the Taobao pick, each with its own prompt. A complete
// save closes the window and stores the category pair with its attribute and value pairs matched
// by name.
TEST_F(MappingWindowsTest, AddWindowSavesAPairWithItsAutomaticAttributeAndValuePairs)
{
    click(m_categoryPage, u"addPairButton"_s);
    CategoryPairAddWindow *add = m_editors->addWindow();
    ASSERT_TRUE(add->isVisible());
    EXPECT_EQ(add->windowTitle(), u"增加类目对应关系"_s);

    click(add, u"saveButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择阿里类目..."_s});
    pick(add, Site::Alibaba, 2001);
    m_prompter.clear();
    click(add, u"saveButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择淘宝类目..."_s});
    // Picking for the add window: a non-leaf cannot be handed over.
    click(add, u"tbTreeButton"_s);
    CategoryTreeWindow *tbTree = m_editors->treeWindow(Site::Taobao);
    EXPECT_EQ(tbTree->findChild<QPushButton *>(u"cancelButton"_s)->text(), u"&C取消"_s);
    // 5000 is 女装, a non-leaf, so OK stays disabled until the leaf 5001 is selected.
    ASSERT_TRUE(tbTree->treeView()->selectCid(5000));
    EXPECT_FALSE(tbTree->findChild<QPushButton *>(u"okButton"_s)->isEnabled());
    ASSERT_TRUE(tbTree->treeView()->selectCid(5001));
    click(tbTree, u"okButton"_s);
    EXPECT_EQ(add->pathText(Site::Alibaba), u"女装>>连衣裙"_s);
    EXPECT_EQ(add->pathText(Site::Taobao), u"女装>>连衣裙"_s);

    m_prompter.clear();
    click(add, u"saveButton"_s);
    EXPECT_TRUE(m_prompter.shown.isEmpty()) << m_prompter.texts().join(u'\n').toStdString();
    EXPECT_FALSE(add->isVisible());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    // 颜色 pairs with 颜色 and its two values by name; 尺寸 finds no 尺码.
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(valuePairs(), (QStringList{u"红色=红色"_s, u"蓝色=蓝色"_s}));
    MappingGrid *pairs = m_categoryPage->categoryGrid();
    ASSERT_EQ(pairs->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(pairs, 0, 0), u"2001"_s);
    EXPECT_EQ(cell(pairs, 0, 3), u"5001"_s);
    // The category page's attribute grid shows the single attribute pair of the new category pair.
    EXPECT_EQ(m_categoryPage->attributeGrid()->table()->model()->rowCount(), 1);

    // Shown again, the window needs new picks; "保存并增加下一个" stays open for the next pair.
    click(m_categoryPage, u"addPairButton"_s);
    m_prompter.clear();
    // Each showing starts without picks, so saving at once asks for the Alibaba category again.
    click(add, u"saveAndAddNextButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"请先选择阿里类目..."_s});
    pick(add, Site::Alibaba, 2002);
    pick(add, Site::Taobao, 5002);
    // This save stores the 2002/5002 pair but keeps the window open and clears its picks for the
    // next one.
    click(add, u"saveAndAddNextButton"_s);
    EXPECT_TRUE(add->isVisible());
    EXPECT_TRUE(add->pathText(Site::Alibaba).isEmpty());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 2);
}

TEST_F(MappingWindowsTest, ChangeWindowPointsThePairAtAnotherCategoryAndMatchesAgain)
{
    // No pair yet: nothing to change.
    click(m_categoryPage, u"changePairButton"_s);
    EXPECT_EQ(m_prompter.texts(u"information"_s), QStringList{u"没有记录可以修改"_s});

    // The pair is stored directly, so the grid needs a refresh to show it; its value pairs are 红色
    // and 蓝色.
    ASSERT_TRUE(MappingStore(m_engine->data().db()).AddCategoryMapping(2001, 5001).ok());
    click(m_categoryPage, u"refreshCategoriesButton"_s);
    ASSERT_EQ(m_categoryPage->categoryGrid()->table()->model()->rowCount(), 1);
    ASSERT_EQ(count(u"select count(*) from AliTbVal"_s), 2);
    // The current ID of the AdqAliTbCat view is the pair's row ID, used at the end to read back
    // its tcID.
    const qint64 pairId = m_engine->data().view(ViewName::AdqAliTbCat).currentId();

    // Activating row 0 opens the change window on that pair, just as changePairButton does later.
    Q_EMIT m_categoryPage->categoryGrid()->rowActivated(0);
    CategoryPairChangeWindow *change = m_editors->changeWindow();
    ASSERT_TRUE(change->isVisible());
    EXPECT_EQ(change->windowTitle(), u"修改类目对应关系"_s);
    EXPECT_EQ(change->pathText(Site::Taobao), u"女装>>连衣裙"_s);

    // Unchanged: the window closes without touching the pair.
    click(change, u"changeButton"_s);
    EXPECT_FALSE(change->isVisible());
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 2);

    click(m_categoryPage, u"changePairButton"_s);
    ASSERT_TRUE(change->isVisible());
    // The tree opens on the pair's category.
    click(change, u"tbTreeButton"_s);
    CategoryTreeWindow *tbTree = m_editors->treeWindow(Site::Taobao);
    ASSERT_NE(tbTree->treeView()->selectedNode(), nullptr);
    EXPECT_EQ(tbTree->treeView()->selectedNode()->info.cID, 5001);
    ASSERT_TRUE(tbTree->treeView()->selectCid(5002));
    // A double click on a leaf picks it.
    QTreeWidget *tree = tbTree->treeView()->tree();
    Q_EMIT tree->itemDoubleClicked(tree->currentItem(), 0);
    EXPECT_FALSE(tbTree->isVisible());
    EXPECT_EQ(change->pathText(Site::Taobao), u"女装>>半身裙"_s);
    // Reset goes back to the pair's stored Taobao category after the double-click pick.
    click(change, u"resetButton"_s);
    EXPECT_EQ(change->pathText(Site::Taobao), u"女装>>连衣裙"_s);
    // Picks 半身裙 again through the OK button, so the change below differs from the stored pair.
    pick(change, Site::Taobao, 5002);

    // Changing matches the pair again. 半身裙's only attribute is 颜色 with 红色, so one attribute pair
    // and one value pair remain, and the grid shows 5002.
    click(change, u"changeButton"_s);
    EXPECT_FALSE(change->isVisible());
    EXPECT_EQ(m_engine->data().db().scalar(u"select tcID from AliTbCat where ID = ?"_s, {pairId}).toLongLong(),
              row(u"TbCat"_s, 5002));
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(valuePairs(), QStringList{u"红色=红色"_s});
    EXPECT_EQ(cell(m_categoryPage->categoryGrid(), 0, 3), u"5002"_s);
}

// The pair 2001/5001 starts with one attribute pair, 颜色, added automatically. The test fills new
// attribute and value rows through the pickers and checks what the store and the grid hold.
TEST_F(MappingWindowsTest, PickerChoicesLandInTheirCells)
{
    ASSERT_TRUE(MappingStore(m_engine->data().db()).AddCategoryMapping(2001, 5001).ok());
    click(m_categoryPage, u"refreshCategoriesButton"_s);
    child<QTabWidget>(u"pageTabWidget"_s)->setCurrentWidget(m_attributePage);
    MappingGrid *attributes = m_attributePage->attributeGrid();
    ASSERT_EQ(attributes->table()->model()->rowCount(), 1);

    // A new row: the Alibaba cell takes 尺寸, the Taobao cell 尺码; the values of the pair match by name.
    click(m_attributePage, u"addAttributeButton"_s);
    ASSERT_EQ(attributes->table()->model()->rowCount(), 2);
    // addAttributeButton appends a blank row at index 1; choosing its Alibaba cell stores a second
    // attribute pair, as the AliTbPro count checks.
    ASSERT_TRUE(attributes->isBlankRow(1));
    chooseInCell(attributes, 1, 1, [](PairPicker *picker) {
        // Only the Alibaba attributes of the pair's category are offered.
        EXPECT_EQ(picker->table()->model()->rowCount(), 2);
        EXPECT_EQ(picker->topLevelCheckBox()->text(), u"仅含一级属性"_s);
        chooseNamed(picker, u"尺寸"_s);
    });
    ASSERT_EQ(attributes->table()->model()->rowCount(), 2);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 2);
    // The stored row is read through currentRow rather than index 1; column 0 shows the Alibaba
    // pid 2, and the Taobao cell is still empty.
    const int newRow = attributes->currentRow();
    EXPECT_EQ(cell(attributes, newRow, 1), u"尺寸"_s);
    EXPECT_EQ(cell(attributes, newRow, 0), u"2"_s);
    EXPECT_TRUE(cell(attributes, newRow, 2).isEmpty());

    chooseInCell(attributes, newRow, 2, [](PairPicker *picker) {
        // 深浅 hangs below 颜色: the box leaves the top-level attributes only.
        EXPECT_EQ(picker->table()->model()->rowCount(), 3);
        picker->topLevelCheckBox()->setChecked(true);
        EXPECT_EQ(picker->table()->model()->rowCount(), 2);
        chooseNamed(picker, u"尺码"_s);
    });
    EXPECT_EQ(cell(attributes, attributes->currentRow(), 1), u"尺寸"_s);
    EXPECT_EQ(cell(attributes, attributes->currentRow(), 2), u"尺码"_s);
    // Choosing 尺码 fills column 3 with its pid 21 and matches the values by name, adding only S=S
    // since M has no Alibaba partner.
    EXPECT_EQ(cell(attributes, attributes->currentRow(), 3), u"21"_s);
    EXPECT_EQ(valuePairs(), (QStringList{u"S=S"_s, u"红色=红色"_s, u"蓝色=蓝色"_s}));

    // A new value pair of the current attribute pair: S on the Alibaba side, M on the Taobao side.
    MappingGrid *values = m_attributePage->valueGrid();
    click(m_attributePage, u"addValueButton"_s);
    // The new blank value row is the last one in the grid.
    const int blank = values->table()->model()->rowCount() - 1;
    ASSERT_TRUE(values->isBlankRow(blank));
    chooseInCell(values, blank, 1, [](PairPicker *picker) { chooseNamed(picker, u"S"_s); });
    // The Alibaba choice makes the stored row current, so the Taobao choice is made in currentRow;
    // 212 in column 3 is the vID of M.
    chooseInCell(values, values->currentRow(), 2, [](PairPicker *picker) { chooseNamed(picker, u"M"_s); });
    EXPECT_EQ(cell(values, values->currentRow(), 1), u"S"_s);
    EXPECT_EQ(cell(values, values->currentRow(), 2), u"M"_s);
    EXPECT_EQ(cell(values, values->currentRow(), 3), u"212"_s);
    EXPECT_EQ(valuePairs(), (QStringList{u"S=M"_s, u"S=S"_s, u"红色=红色"_s, u"蓝色=蓝色"_s}));

    // Cancelled, the picker changes nothing.
    chooseInCell(values, values->currentRow(), 2, [](PairPicker *picker) { picker->reject(); });
    EXPECT_EQ(valuePairs().size(), 4);
}

} // namespace

} // namespace rs::test
