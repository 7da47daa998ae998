/*
 * Tests the query views held by DataModule. These are the category correspondence view with its
 * built paths, the chaining by which a master view's current row sets the parameter of its detail
 * views and reopens them, and the reopen, requery and current-id helpers. ViewsTest starts a fresh
 * database for each test and adds rows through insert and category. ChainingTest builds a small
 * mapping of categories, attributes, values and their correspondences. Views are looked up by
 * ViewName and stay owned by the DataModule, so tests hold references to them.
 */
#include "foundation/database/datamodule.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rs::ViewName;

namespace {

class ViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const rs::DatabaseStartup startup = m_dm.startUp(m_dir.filePath(u"DB.MDB"_s));
        ASSERT_TRUE(startup.ok()) << startup.error.toStdString();
    }

    // Runs an INSERT with bound values and returns the new row's ID. A failure is only an EXPECT,
    // so the test goes on.
    qint64 insert(const QString &sql, std::initializer_list<QVariant> values)
    {
        const rs::Result<void> result = m_dm.db().exec(sql, values);
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return m_dm.db().lastInsertId();
    }

    // pID names the parent's cID, not its row ID, and 0 marks a top-level category. leaf is
    // written into isLower as 1 or 0.
    qint64 category(const QString &table, int cID, const QString &name, int pID, bool leaf)
    {
        return insert(u"INSERT INTO %1(cID, cName, pID, isLower) VALUES(?, ?, ?, ?)"_s.arg(table),
                      {cID, name, pID, leaf ? 1 : 0});
    }

    // Returns the DataModule's own view. Callers keep the reference, never a copy.
    rs::QueryModel &view(ViewName name) { return m_dm.view(name); }

    rs::test::TempDir m_dir;
    rs::DataModule m_dm;
};

// Category paths: leaves up to three levels below the top show their full path; deeper ones, non-leaves and
// missing categories show an empty path and cID, and still appear.
TEST_F(ViewsTest, CategoryCorrespondencesShowLeafPaths)
{
    // Tree by cID: 1 > 2 > 3 > 4 > 5 and 3 > 6. The leaves are 5, 6, 7 at the top, 8 under 1, and
    // 9 under 2. Leaf 5 sits four levels below the top, and leaf 6 three levels below.
    category(u"AliCat"_s, 1, u"服装"_s, 0, false);
    category(u"AliCat"_s, 2, u"女装"_s, 1, false);
    category(u"AliCat"_s, 3, u"连衣裙"_s, 2, false);
    category(u"AliCat"_s, 4, u"长裙"_s, 3, false);
    const qint64 fiveDeep = category(u"AliCat"_s, 5, u"雪纺"_s, 4, true);
    const qint64 fourDeep = category(u"AliCat"_s, 6, u"T恤"_s, 3, true);
    const qint64 top = category(u"AliCat"_s, 7, u"配件"_s, 0, true);
    const qint64 second = category(u"AliCat"_s, 8, u"帽子"_s, 1, true);
    const qint64 third = category(u"AliCat"_s, 9, u"短裙"_s, 2, true);
    // Row ID 2 is the category with cID 2, a non-leaf, because AliCat row IDs follow insertion
    // order in the fresh table.
    const qint64 notLeaf = 2;
    category(u"TbCat"_s, 100, u"女装"_s, 0, false);
    const qint64 tbLeaf = category(u"TbCat"_s, 101, u"裙子"_s, 100, true);

    struct Row
    {
        qint64 acID;
        QString path;
        QVariant cID;
    };
    // Expected rows in insertion order. acID 999 names no category at all. The last three rows
    // show an empty path and an empty alicid but still appear.
    const QList<Row> rows{
        {top, u"配件"_s, qint64(7)},
        {second, u"服装>>帽子"_s, qint64(8)},
        {third, u"服装>>女装>>短裙"_s, qint64(9)},
        {fourDeep, u"服装>>女装>>连衣裙>>T恤"_s, qint64(6)},
        {fiveDeep, QString(), QVariant()},
        {notLeaf, QString(), QVariant()},
        {999, QString(), QVariant()},
    };
    // Every correspondence points at the same Tb leaf, so tbcName and tbcid are the same on each
    // row.
    for (const Row &row : rows)
        insert(u"INSERT INTO AliTbCat(acID, tcID) VALUES(?, ?)"_s, {row.acID, tbLeaf});

    rs::QueryModel &cats = view(ViewName::AdqAliTbCat);
    const rs::Result<void> opened = cats.open();
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    ASSERT_EQ(cats.rowCount(), rows.size());
    // The column order is fixed. Column 4 is alicName, which the data() check below relies on.
    EXPECT_EQ(cats.columnNames(),
              (QStringList{u"mid"_s, u"acid"_s, u"tcid"_s, u"alicid"_s, u"alicName"_s, u"tbcName"_s, u"tbcid"_s}));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cats.value(i, u"acid").toLongLong(), rows[i].acID);
        EXPECT_EQ(cats.value(i, u"alicName").toString(), rows[i].path);
        EXPECT_EQ(cats.value(i, u"alicid"), rows[i].cID);
        EXPECT_EQ(cats.value(i, u"tbcName").toString(), u"女装>>裙子"_s);
        EXPECT_EQ(cats.value(i, u"tbcid").toLongLong(), 101);
        EXPECT_EQ(cats.data(cats.index(i, 4)).toString(), rows[i].path); // NULL shows nothing
    }
}

// A small mapping: one category correspondence with attributes, values and their correspondences.
class ChainingTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Attribute and value rows point at their category or attribute by row ID, unlike pID in
        // the category tables.
        const qint64 aliCat = m_aliCat = category(u"AliCat"_s, 9, u"短裙"_s, 0, true);
        const qint64 otherCat = category(u"AliCat"_s, 7, u"配件"_s, 0, true);
        const qint64 tbCat = category(u"TbCat"_s, 101, u"裙子"_s, 0, true);
        m_colour = insert(u"INSERT INTO AliPro(pID, pName, cID, isKey, InputType, fID, vID) "
                          u"VALUES(10, '颜色', ?, 1, 1, 0, 0)"_s,
                          {aliCat});
        m_red = insert(u"INSERT INTO AliVal(vID, vName, pID) VALUES(50, '红色', ?)"_s, {m_colour});
        insert(u"INSERT INTO AliVal(vID, vName, pID) VALUES(49, '白色', ?)"_s, {m_colour});
        // The size attribute refers to colour and red by row ID in fID and vID. The view shows
        // them as pID|pName and vID|vName, that is 10|颜色 and 50|红色.
        m_size = insert(u"INSERT INTO AliPro(pID, pName, cID, isKey, InputType, fID, vID) "
                        u"VALUES(11, '尺码', ?, 0, 2, ?, ?)"_s,
                        {aliCat, m_colour, m_red});
        const qint64 tbColour = insert(u"INSERT INTO TbPro(pID, pName, cID, isKey, InputType) "
                                       u"VALUES(1627207, '颜色分类', ?, 1, 0)"_s,
                                       {tbCat});
        const qint64 tbRed = insert(u"INSERT INTO TbVal(vID, vName, pID) VALUES(28326, '红色', ?)"_s, {tbColour});
        // Two correspondences: m_catPair has an attribute correspondence, m_otherPair has none.
        // Switching between them fills and empties the details.
        m_catPair = insert(u"INSERT INTO AliTbCat(acID, tcID) VALUES(?, ?)"_s, {aliCat, tbCat});
        m_otherPair = insert(u"INSERT INTO AliTbCat(acID, tcID) VALUES(?, ?)"_s, {otherCat, tbCat});
        m_proPair =
            insert(u"INSERT INTO AliTbPro(apID, tpID, atcID) VALUES(?, ?, ?)"_s, {m_colour, tbColour, m_catPair});
        insert(u"INSERT INTO AliTbVal(avID, tvID, atpID) VALUES(?, ?, ?)"_s, {m_red, tbRed, m_proPair});
        insert(u"INSERT INTO SaleAli(sCat, aName, atcID) VALUES('颜色', '色', ?)"_s, {m_catPair});
        // A value whose pID 20 matches no attribute here. It is the one row AdqAliValSim shows
        // under its initial parameter "20".
        insert(u"INSERT INTO AliVal(vID, vName, pID) VALUES(1, 'initial', 20)"_s, {});
    }

    qint64 m_aliCat = 0, m_colour = 0, m_red = 0, m_size = 0, m_catPair = 0, m_otherPair = 0, m_proPair = 0;
};

TEST_F(ChainingTest, StartUpOpensEveryViewWithInitialParameters)
{
    // openViews opens the views with their start-up parameters. The product list AdqQuery has no
    // statement yet and stays closed.
    ASSERT_TRUE(m_dm.openViews().ok());
    EXPECT_FALSE(m_dm.chainingOff());
    EXPECT_EQ(view(ViewName::AdqAliTbCat).rowCount(), 2);
    // The details were not chained: they still show the rows of their initial parameters.
    EXPECT_EQ(view(ViewName::AdqAliTbPro).rowCount(), 0);
    EXPECT_EQ(view(ViewName::AdqAliValSim).parameter(), QVariant(u"20"_s));
    EXPECT_EQ(view(ViewName::AdqAliValSim).rowCount(), 1);
    EXPECT_FALSE(view(ViewName::AdqQuery).isOpen());
}

TEST_F(ChainingTest, DetailsFollowTheMasterDownTheChain)
{
    ASSERT_TRUE(m_dm.openViews().ok());
    rs::QueryModel &cats = view(ViewName::AdqAliTbCat);
    // The details were not chained when opened. Moving away and back makes the current row change
    // to m_catPair, which chains them.
    ASSERT_TRUE(cats.locate(m_otherPair));
    ASSERT_TRUE(cats.locate(m_catPair));

    const rs::QueryModel &pros = view(ViewName::AdqAliTbPro);
    ASSERT_EQ(pros.rowCount(), 1);
    EXPECT_EQ(pros.value(0, u"alipname").toString(), u"颜色"_s);
    EXPECT_EQ(pros.value(0, u"tbpname").toString(), u"颜色分类"_s);
    // AdqAliPro lists both attributes of the Ali category, colour and size. AdqTbPro lists the one
    // Tb attribute.
    EXPECT_EQ(view(ViewName::AdqAliPro).rowCount(), 2);
    EXPECT_EQ(view(ViewName::AdqTbPro).rowCount(), 1);
    EXPECT_EQ(view(ViewName::AdqSaleAli).rowCount(), 1);
    // Second level: the attribute correspondence's values, ordered by the site's value id.
    const rs::QueryModel &aliVals = view(ViewName::AdqAliVal);
    ASSERT_EQ(aliVals.rowCount(), 2);
    // 白色 has vID 49, below the 50 of 红色, so it comes first though it was inserted second.
    EXPECT_EQ(aliVals.value(0, u"vname").toString(), u"白色"_s);
    EXPECT_EQ(view(ViewName::AdqTbVal).rowCount(), 1);
    ASSERT_EQ(view(ViewName::AdqAliTbVal).rowCount(), 1);
    EXPECT_EQ(view(ViewName::AdqAliTbVal).value(0, u"tbvname").toString(), u"红色"_s);
    // And the attribute lists drive their value lists.
    EXPECT_EQ(view(ViewName::AdqAliValSim).parameter().toLongLong(), m_colour);
    EXPECT_EQ(view(ViewName::AdqAliValSim).rowCount(), 2);
    EXPECT_EQ(view(ViewName::AdqTbValSim).rowCount(), 1);

    // Back to a correspondence without attributes: every detail empties.
    ASSERT_TRUE(cats.locate(m_otherPair));
    EXPECT_EQ(pros.rowCount(), 0);
    EXPECT_EQ(view(ViewName::AdqAliTbVal).rowCount(), 0);
    EXPECT_EQ(view(ViewName::AdqAliVal).rowCount(), 0);
    EXPECT_EQ(view(ViewName::AdqAliPro).rowCount(), 0);
    EXPECT_EQ(view(ViewName::AdqAliValSim).rowCount(), 0);
}

TEST_F(ChainingTest, ChainingOffLeavesTheDetailsAlone)
{
    ASSERT_TRUE(m_dm.openViews().ok());
    // With chaining off, moving the master leaves the details showing what they showed before.
    m_dm.setChainingOff(true);
    ASSERT_TRUE(view(ViewName::AdqAliTbCat).locate(m_catPair));
    EXPECT_EQ(view(ViewName::AdqAliTbPro).rowCount(), 0);
    m_dm.setChainingOff(false);
    // Moving away and back after turning chaining on gives the details a row change to follow.
    ASSERT_TRUE(view(ViewName::AdqAliTbCat).locate(m_otherPair));
    ASSERT_TRUE(view(ViewName::AdqAliTbCat).locate(m_catPair));
    EXPECT_EQ(view(ViewName::AdqAliTbPro).rowCount(), 1);
}

TEST_F(ChainingTest, AttributeViewNamesParentsAndShowsTexts)
{
    rs::QueryModel &pros = view(ViewName::AdqAliPro);
    pros.setParameter(QString::number(m_aliCat)); // parameters are texts, as the grids hand them over
    // ReopenView runs the view again with its current parameter. With true it puts the current row
    // on the row whose key is m_size.
    const rs::Result<void> reopened = m_dm.ReopenView(pros, m_size, true);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    ASSERT_EQ(pros.rowCount(), 2);
    const int colour = pros.rowOfKey(m_colour);
    const int size = pros.rowOfKey(m_size);
    EXPECT_EQ(pros.currentRow(), size);
    EXPECT_EQ(pros.value(colour, u"fName").toString(), QString());
    EXPECT_EQ(pros.value(colour, u"VName").toString(), QString());
    EXPECT_EQ(pros.value(size, u"fName").toString(), u"10|颜色"_s);
    EXPECT_EQ(pros.value(size, u"VName").toString(), u"50|红色"_s);

    // Columns are looked up by name. isKey shows as a text in the display role but keeps the
    // stored -1 in EditRole. InputType 1 and 2 show as two different choice texts.
    const int isKey = pros.columnOf(u"isKey");
    const int inputType = pros.columnOf(u"InputType");
    EXPECT_EQ(pros.data(pros.index(colour, isKey)).toString(), u"是"_s);
    EXPECT_EQ(pros.data(pros.index(size, isKey)).toString(), u"否"_s);
    EXPECT_EQ(pros.data(pros.index(colour, inputType)).toString(), u"单选"_s);
    EXPECT_EQ(pros.data(pros.index(size, inputType)).toString(), u"多选"_s);
    EXPECT_EQ(pros.data(pros.index(colour, isKey), Qt::EditRole), QVariant(qint64(-1)));
    // The header stays the raw column name.
    EXPECT_EQ(pros.headerData(isKey, Qt::Horizontal).toString(), u"isKey"_s);
}

TEST_F(ChainingTest, ReopenRequeryAndCurrentId)
{
    rs::QueryModel &cats = view(ViewName::AdqAliTbCat);
    EXPECT_EQ(m_dm.CurrentViewId(cats), 0); // closed

    ASSERT_TRUE(m_dm.RequeryView(cats, m_otherPair).ok()); // opens a closed view
    EXPECT_EQ(m_dm.CurrentViewId(cats), m_otherPair);

    const qint64 added = insert(u"INSERT INTO AliTbCat(acID, tcID) VALUES(0, 0)"_s, {});
    // Requerying with the current id keeps the position, even though a row was added.
    ASSERT_TRUE(m_dm.RequeryView(cats, m_dm.CurrentViewId(cats)).ok());
    EXPECT_EQ(cats.rowCount(), 3);
    EXPECT_EQ(m_dm.CurrentViewId(cats), m_otherPair); // kept across the requery

    // With positioning off, the current row is the first one, m_catPair, even though an id is
    // given.
    ASSERT_TRUE(m_dm.ReopenView(cats, added, false).ok());
    EXPECT_EQ(m_dm.CurrentViewId(cats), m_catPair); // not positioned: first row
    ASSERT_TRUE(m_dm.ReopenView(cats, added, true).ok());
    EXPECT_EQ(m_dm.CurrentViewId(cats), added);
    // An id that matches no row also falls back to the first row.
    ASSERT_TRUE(m_dm.ReopenView(cats, 12345, true).ok());
    EXPECT_EQ(m_dm.CurrentViewId(cats), m_catPair); // no such row: first row

    rs::QueryModel &pros = view(ViewName::AdqAliTbPro);
    // A parameter that matches no correspondence leaves no rows, and CurrentViewId then reads 0.
    pros.setParameter(u"-5"_s);
    ASSERT_TRUE(m_dm.RequeryView(pros, 1).ok());
    EXPECT_EQ(pros.rowCount(), 0);
    EXPECT_EQ(m_dm.CurrentViewId(pros), 0); // no rows
}

TEST_F(ChainingTest, ProductListViewRunsTheStatementItIsGiven)
{
    const qint64 first =
        insert(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES('a', NULL, 'f', 0)"_s, {});
    const qint64 second =
        insert(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES('b', 'l', 'f', 1)"_s, {});
    insert(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES('c', 'l', 'g', 0)"_s, {});
    rs::QueryModel &list = view(ViewName::AdqQuery);
    EXPECT_FALSE(list.open().ok()); // no statement yet
    // The statement and its parameters are set from outside. Its first column, ID, is the key used
    // by rowOfKey and CurrentViewId. The iif turns a NULL link into an empty text, as checked
    // below.
    list.setStatement(u"SELECT ID, 宝贝名称, iif(宝贝链接 IS NULL, '', CAST(宝贝链接 AS TEXT)) AS 宝贝链接1, IsDL "
                      u"FROM baby WHERE FileName = ? ORDER BY ID"_s,
                      {u"f"_s});
    const rs::Result<void> reopened = m_dm.ReopenView(list, second, true);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(m_dm.CurrentViewId(list), second);
    EXPECT_EQ(list.value(list.rowOfKey(first), u"宝贝链接1"), QVariant(u""_s));
    // IsDL written as 1 reads back as -1 through the view as well.
    EXPECT_EQ(list.value(list.rowOfKey(second), u"IsDL").toLongLong(), -1);

    // The selection is given as row numbers of the list. Their IDs go into DataID, and the key ID
    // gives the fragment that starts with "and".
    const rs::ScratchSelection selection = m_dm.SelectionToScratch(list, {list.rowOfKey(second)});
    ASSERT_TRUE(selection.ok);
    EXPECT_EQ(selection.fragment, u" and ID in (select ID from DataID)"_s);
    EXPECT_EQ(m_dm.db().scalar(u"SELECT ID FROM DataID"_s).toLongLong(), second);
}

} // namespace
