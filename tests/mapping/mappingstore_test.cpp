/*
 * Tests MatchNames and MappingStore, which pairs an Alibaba category with a Taobao one and then
 * pairs their attributes and values by name. Each fixture test starts from a fresh database with
 * one same-named category per site. It adds attributes and values through the MappingDb helpers,
 * calls the store, and reads the AliTbCat, AliTbPro and AliTbVal tables directly to see what was
 * written. Attribute pairs point at their category pair through atcID and value pairs at their
 * attribute pair through atpID, so the deletion tests can check that removing a pair takes only
 * its own details.
 */
#include "mappingdb.h"

#include "mapping/mappingstore.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

TEST(MatchNamesTest, EqualOrContained)
{
    struct Case
    {
        const char16_t *a;
        const char16_t *b;
        bool match;
    };
    // Names match when equal or when either contains the other. Two empty names match, but an
    // empty name never matches a non-empty one, and case counts, so Size and size differ.
    const Case cases[] = {
        {u"颜色", u"颜色", true}, {u"主要颜色", u"颜色", true}, {u"颜色", u"主要颜色", true},
        {u"红", u"红色", true},   {u"尺码", u"颜色", false},    {u"", u"", true},
        {u"", u"颜色", false},    {u"颜色", u"", false},        {u"Size", u"size", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchNames(QStringView(c.a), QStringView(c.b)), c.match)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

class MappingStoreTest : public MappingDb
{
protected:
    // AddCategoryMapping takes the cIDs 1001 and 5001, while MatchAttributes, SaveCategoryMapping
    // and FindCategoryMapping take the row IDs kept in m_aliCat and m_tbCat.
    void SetUp() override
    {
        MappingDb::SetUp();
        m_aliCat = category(Site::Alibaba, 1001, u"连衣裙"_s);
        m_tbCat = category(Site::Taobao, 5001, u"连衣裙"_s);
    }
    qint64 m_aliCat = 0;
    qint64 m_tbCat = 0;
};

TEST_F(MappingStoreTest, OnlyTheLowerAliAttributePairsWithASingleTaobaoOne)
{
    // Both Alibaba names match the Taobao 颜色, one equal and one containing it, yet only one
    // attribute pair is made, and it uses colour, the first stored.
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    attribute(Site::Alibaba, m_aliCat, 2, u"主要颜色"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    MappingStore store(m_db);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    ASSERT_TRUE(pair.ok()) << pair.error().toStdString();
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(m_db.scalar(u"select apID from AliTbPro"_s).toLongLong(), colour);
    EXPECT_EQ(m_db.scalar(u"select tpID from AliTbPro"_s).toLongLong(), tbColour);
    EXPECT_EQ(m_db.scalar(u"select atcID from AliTbPro"_s).toLongLong(), pair.value());
}

// 红 is contained in 红色, so each of the two red Alibaba values matches both Taobao reds: 2 × 2 = 4
// value pairs. 蓝 matches nothing, and the Taobao 尺码 has no Alibaba counterpart.
TEST_F(MappingStoreTest, ValuesPairInEveryMatchingCombinationAndOnlyOnce)
{
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    const qint64 red = value(Site::Alibaba, colour, 11, u"红色"_s);
    const qint64 shortRed = value(Site::Alibaba, colour, 12, u"红"_s);
    value(Site::Alibaba, colour, 13, u"蓝"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    const qint64 tbRed = value(Site::Taobao, tbColour, 201, u"红色"_s);
    const qint64 tbShortRed = value(Site::Taobao, tbColour, 202, u"红"_s);
    attribute(Site::Taobao, m_tbCat, 21, u"尺码"_s);

    MappingStore store(m_db);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    ASSERT_TRUE(pair.ok());
    QList<std::pair<qint64, qint64>> pairs;
    Statement rows = m_db.prepare(u"select avID, tvID from AliTbVal order by avID, tvID"_s);
    while (rows.next())
        pairs.append({rows.integer(0), rows.integer(1)});
    const QList<std::pair<qint64, qint64>> expected = {
        {red, tbRed}, {red, tbShortRed}, {shortRed, tbRed}, {shortRed, tbShortRed}};
    EXPECT_EQ(pairs, expected);

    // Matching the same categories again adds no duplicate attribute or value pairs.
    ASSERT_TRUE(store.MatchAttributes(pair.value(), m_aliCat, m_tbCat).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 4);
}

TEST_F(MappingStoreTest, ChildAttributesTakeNoPartInThePairing)
{
    const qint64 parent = attribute(Site::Alibaba, m_aliCat, 1, u"品牌"_s);
    // 型号 has the same name on both sides but is a child (fID set), so only the parent 品牌
    // attributes are paired.
    attribute(Site::Alibaba, m_aliCat, 2, u"型号"_s, 1, false, parent, 0);
    const qint64 tbParent = attribute(Site::Taobao, m_tbCat, 20, u"品牌"_s);
    attribute(Site::Taobao, m_tbCat, 21, u"型号"_s, 1, false, tbParent, 0);
    MappingStore store(m_db);
    ASSERT_TRUE(store.AddCategoryMapping(1001, 5001).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
}

// The same two categories can be paired twice; each call writes a new AliTbCat row with its own
// ID.
TEST_F(MappingStoreTest, SameCategoriesTwiceGiveTwoPairs)
{
    MappingStore store(m_db);
    const Result<qint64> first = store.AddCategoryMapping(1001, 5001);
    const Result<qint64> second = store.AddCategoryMapping(1001, 5001);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 2);
}

TEST_F(MappingStoreTest, UnknownCategoryIsRefusedWithTheOperationsPrefix)
{
    MappingStore store(m_db);
    // cID 9999 is not stored, so the call fails with the operation's prefix on its error and
    // writes no pair row.
    const Result<qint64> pair = store.AddCategoryMapping(9999, 5001);
    EXPECT_FALSE(pair.ok());
    EXPECT_TRUE(pair.error().startsWith(u"添加类目对应关系失败: "_s));
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 0);
}

// After ChangeCategoryMapping the old colour pairs are dropped. The new Taobao category only has
// 尺码, which matches no Alibaba attribute, so both detail tables end up empty.
TEST_F(MappingStoreTest, ChangingAPairRemovesItsDetailsBeforeMatchingAgain)
{
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    value(Site::Alibaba, colour, 11, u"红"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    value(Site::Taobao, tbColour, 201, u"红"_s);
    const qint64 otherTb = category(Site::Taobao, 5002, u"半身裙"_s);
    attribute(Site::Taobao, otherTb, 30, u"尺码"_s);

    MappingStore store(m_db);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    ASSERT_EQ(count(u"select count(*) from AliTbVal"_s), 1);
    ASSERT_TRUE(store.ChangeCategoryMapping(pair.value(), 1001, 5002).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 0);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 0);
    EXPECT_EQ(m_db.scalar(u"select tcID from AliTbCat"_s).toLongLong(), otherTb);
}

TEST_F(MappingStoreTest, SaveAddsAPairOnceAndThenUpdatesIt)
{
    MappingStore store(m_db);
    qint64 pairId = 0;
    // A pairId of 0 means add: the new ID is written back through the reference. A nonzero ID is
    // updated in place, so the second save keeps a single row.
    ASSERT_TRUE(store.SaveCategoryMapping(pairId, m_aliCat, m_tbCat).ok());
    EXPECT_GT(pairId, 0);
    const qint64 first = pairId;
    const qint64 otherTb = category(Site::Taobao, 5002, u"半身裙"_s);
    ASSERT_TRUE(store.SaveCategoryMapping(pairId, m_aliCat, otherTb).ok());
    EXPECT_EQ(pairId, first);
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    EXPECT_EQ(store.FindCategoryMapping(m_aliCat).tbCid, 5002);
}

TEST_F(MappingStoreTest, DeletingSelectedPairsTakesTheirDetailsAndNothingElse)
{
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    value(Site::Alibaba, colour, 11, u"红"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    value(Site::Taobao, tbColour, 201, u"红"_s);
    MappingStore store(m_db);
    // Two identical pairs each get one attribute pair and one value pair, which makes it visible
    // whether deleting one touches the other.
    const Result<qint64> gone = store.AddCategoryMapping(1001, 5001);
    const Result<qint64> kept = store.AddCategoryMapping(1001, 5001);
    ASSERT_EQ(count(u"select count(*) from AliTbVal"_s), 2);

    // The selection holds the chosen pair IDs as text for DeleteCategoryMappings to read.
    const ScratchSelection selection = SelectionToScratch(m_db, {QString::number(gone.value())}, u"mid"_s);
    ASSERT_TRUE(store.DeleteCategoryMappings(false, selection).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    EXPECT_EQ(m_db.scalar(u"select ID from AliTbCat"_s).toLongLong(), kept.value());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);

    // With the all flag set the selection is ignored, and every pair and its details are removed.
    ASSERT_TRUE(store.DeleteCategoryMappings(true, {}).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s) + count(u"select count(*) from AliTbPro"_s) +
                  count(u"select count(*) from AliTbVal"_s),
              0);
}

TEST_F(MappingStoreTest, DeletingAttributeAndValuePairsStaysInsideTheirOwner)
{
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    value(Site::Alibaba, colour, 11, u"红"_s);
    const qint64 size = attribute(Site::Alibaba, m_aliCat, 2, u"尺码"_s);
    value(Site::Alibaba, size, 21, u"大"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    value(Site::Taobao, tbColour, 201, u"红"_s);
    const qint64 tbSize = attribute(Site::Taobao, m_tbCat, 21, u"尺码"_s);
    value(Site::Taobao, tbSize, 211, u"大"_s);
    MappingStore store(m_db);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    const Result<qint64> other = store.AddCategoryMapping(1001, 5001);
    // Two matching attributes per category pair and two category pairs give four attribute pairs.
    ASSERT_EQ(count(u"select count(*) from AliTbPro"_s), 4);

    const qint64 colourPair =
        m_db.scalar(u"select ID from AliTbPro where atcID = ? and apID = ?"_s, {pair.value(), colour}).toLongLong();
    // Deletes every value pair under colourPair alone, so one of the four value pairs goes.
    ASSERT_TRUE(store.DeleteValueMappings(true, {}, colourPair).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 3);

    const ScratchSelection selection = SelectionToScratch(m_db, {QString::number(colourPair)}, u"mid"_s);
    ASSERT_TRUE(store.DeleteAttributeMappings(false, selection, pair.value()).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 3);
    // Removes the remaining attribute pair of pair.value() together with its size value pair; the
    // two attribute pairs of other and their value pairs stay.
    ASSERT_TRUE(store.DeleteAttributeMappings(true, {}, pair.value()).ok());
    EXPECT_EQ(m_db.scalar(u"select count(*) from AliTbPro where atcID = ?"_s, {other.value()}).toLongLong(), 2);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 2);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 2);

    const qint64 sizePair =
        m_db.scalar(u"select ID from AliTbPro where atcID = ? and apID = ?"_s, {other.value(), size}).toLongLong();
    // Clears only the value pairs of other's size pair. ClearMappingDetails then removes other's
    // remaining attribute and value pairs.
    ASSERT_TRUE(store.ClearValueMappings(sizePair).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);
    ASSERT_TRUE(store.ClearMappingDetails(other.value()).ok());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s) + count(u"select count(*) from AliTbVal"_s), 0);
}

TEST_F(MappingStoreTest, LookupsOfRowsPathsAndPairs)
{
    MappingStore store(m_db);
    // The row ID comes back as text, with "0" for an unknown cID.
    EXPECT_EQ(store.TbCategoryRowId(5001), QString::number(m_tbCat));
    EXPECT_EQ(store.TbCategoryRowId(424242), u"0"_s);

    category(Site::Alibaba, 10, u"服装"_s, 0, false, 0);
    category(Site::Alibaba, 11, u"女装"_s, 10, false, 1);
    category(Site::Alibaba, 12, u"裙子"_s, 11, true, 2);
    // Unlike CategoryPath, this path includes the category itself, root first; an unknown cID
    // gives an empty string.
    EXPECT_EQ(store.AliCategoryPath(12), u"服装>>女装>>裙子"_s);
    EXPECT_EQ(store.AliCategoryPath(10), u"服装"_s);
    EXPECT_EQ(store.AliCategoryPath(777), QString());

    // With no pair for the category, the returned pairId is 0.
    EXPECT_EQ(store.FindCategoryMapping(m_aliCat).pairId, 0);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    const CategoryMappingInfo found = store.FindCategoryMapping(m_aliCat);
    EXPECT_EQ(found.pairId, pair.value());
    EXPECT_EQ(found.tbRow, m_tbCat);
    EXPECT_EQ(found.tbCid, 5001);
}

TEST_F(MappingStoreTest, CategoryPathEndsWhereTheParentsLoop)
{
    // Parents form a loop 20→22→21→20. The walk from 22 goes through 21 to 20, stops when 20's
    // parent 22 comes up again, and prints the chain root first: 甲>>乙>>丙.
    category(Site::Alibaba, 20, u"甲"_s, 22, false);
    category(Site::Alibaba, 21, u"乙"_s, 20, false);
    category(Site::Alibaba, 22, u"丙"_s, 21, false);
    MappingStore store(m_db);
    EXPECT_EQ(store.AliCategoryPath(22), u"甲>>乙>>丙"_s);
    // A category that is its own parent gives just its own name.
    category(Site::Alibaba, 30, u"自己"_s, 30, false);
    EXPECT_EQ(store.AliCategoryPath(30), u"自己"_s);
}

TEST_F(MappingStoreTest, StoringAgainKeepsRowIds)
{
    // Storing cid 1001 again updates name, parent, leaf flag and level on the existing row and
    // returns the same row ID.
    const qint64 again = category(Site::Alibaba, 1001, u"连衣裙新名"_s, 7, false, 3);
    EXPECT_EQ(again, m_aliCat);
    Statement row = m_db.prepare(u"select cName, pID, isLower, cLevel from AliCat where ID = ?"_s);
    row.bind(1, again);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(0), u"连衣裙新名"_s);
    EXPECT_EQ(row.integer(1), 7);
    EXPECT_FALSE(row.yes(2));
    EXPECT_EQ(row.integer(3), 3);

    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    const qint64 red = value(Site::Alibaba, colour, 11, u"红"_s);
    // An attribute is found again by category row and pid, and a value by attribute row and vid,
    // so both calls update in place rather than add.
    EXPECT_EQ(attribute(Site::Alibaba, m_aliCat, 1, u"颜色分类"_s, 2, true, 5, 6), colour);
    EXPECT_EQ(value(Site::Alibaba, colour, 11, u"大红"_s), red);
    EXPECT_EQ(count(u"select count(*) from AliPro"_s), 1);
    // A true isKey is stored as -1.
    EXPECT_EQ(m_db.scalar(u"select isKey from AliPro"_s).toLongLong(), -1);
    EXPECT_EQ(m_db.scalar(u"select vName from AliVal"_s).toString(), u"大红"_s);
}

// A grid choice: a new attribute pair takes one side; choosing another attribute for an existing pair drops its
// value pairs, and with rematching pairs the new attribute's values by name.
TEST_F(MappingStoreTest, ChoosingAnAttributeInAGridReplacesTheValuePairs)
{
    const qint64 colour = attribute(Site::Alibaba, m_aliCat, 1, u"颜色"_s);
    value(Site::Alibaba, colour, 11, u"红色"_s);
    const qint64 shade = attribute(Site::Alibaba, m_aliCat, 2, u"色系"_s);
    value(Site::Alibaba, shade, 21, u"蓝色"_s);
    const qint64 tbColour = attribute(Site::Taobao, m_tbCat, 20, u"颜色"_s);
    value(Site::Taobao, tbColour, 201, u"红色"_s);
    value(Site::Taobao, tbColour, 202, u"蓝色"_s);
    MappingStore store(m_db);
    const Result<qint64> pair = store.AddCategoryMapping(1001, 5001);
    ASSERT_TRUE(pair.ok()) << pair.error().toStdString();
    const qint64 attributePair = m_db.scalar(u"select ID from AliTbPro"_s).toLongLong();
    ASSERT_EQ(count(u"select count(*) from AliTbVal"_s), 1);

    struct Case
    {
        bool rematch;
        qint64 expectedValuePairs;
    };
    // Each round first resets the pair to colour with its single 红色 value pair. Choosing shade
    // then drops that pair; with rematch, shade's 蓝色 pairs with the Taobao 蓝色, giving 1 instead of
    // 0.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        ASSERT_TRUE(store.ChooseAttribute(attributePair, Site::Alibaba, colour, pair.value(), false).ok());
        ASSERT_TRUE(store.ClearValueMappings(attributePair).ok());
        ASSERT_TRUE(store.MatchValues(attributePair, colour, tbColour).ok());
        const Result<qint64> chosen =
            store.ChooseAttribute(attributePair, Site::Alibaba, shade, pair.value(), c.rematch);
        ASSERT_TRUE(chosen.ok()) << chosen.error().toStdString();
        EXPECT_EQ(chosen.value(), attributePair);
        EXPECT_EQ(m_db.scalar(u"select apID from AliTbPro where ID = ?"_s, {attributePair}).toLongLong(), shade);
        EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), c.expectedValuePairs) << "rematch " << c.rematch;
    }
    // The same attribute again changes nothing.
    ASSERT_TRUE(store.ChooseAttribute(attributePair, Site::Alibaba, shade, pair.value(), false).ok());
    // The count stays at the 1 left by the rematching round.
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);

    // A pairId of 0 adds a new attribute pair with only the Taobao side set, leaving apID 0.
    const Result<qint64> added = store.ChooseAttribute(0, Site::Taobao, tbColour, pair.value(), true);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_NE(added.value(), attributePair);
    EXPECT_EQ(m_db.scalar(u"select apID from AliTbPro where ID = ?"_s, {added.value()}).toLongLong(), 0);
    EXPECT_EQ(m_db.scalar(u"select tpID from AliTbPro where ID = ?"_s, {added.value()}).toLongLong(), tbColour);
    EXPECT_EQ(m_db.scalar(u"select atcID from AliTbPro where ID = ?"_s, {added.value()}).toLongLong(), pair.value());
}

TEST_F(MappingStoreTest, ChoosingAValueInAGridSetsOneSideOfItsPair)
{
    MappingStore store(m_db);
    // The IDs 31, 41 and 7 name no stored rows; the store writes them as given. The second call
    // fills the Taobao side of the same value pair.
    const Result<qint64> added = store.ChooseValue(0, Site::Alibaba, 31, 7);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    const Result<qint64> changed = store.ChooseValue(added.value(), Site::Taobao, 41, 7);
    ASSERT_TRUE(changed.ok()) << changed.error().toStdString();
    EXPECT_EQ(changed.value(), added.value());
    Statement row = m_db.prepare(u"select avID, tvID, atpID from AliTbVal where ID = ?"_s);
    row.bind(1, added.value());
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.integer(0), 31);
    EXPECT_EQ(row.integer(1), 41);
    EXPECT_EQ(row.integer(2), 7);
}

} // namespace
} // namespace rs::test
