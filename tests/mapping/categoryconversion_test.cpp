/*
 * Tests CategoryConversion, the logic that pairs an Alibaba category with a Taobao one. begin
 * loads an Alibaba category's path and any stored pair. save writes the pair to AliTbCat and pairs
 * the attributes and values into AliTbPro and AliTbVal, and it reports a side without attributes.
 * attributesArrived runs the pairing again once the attributes exist. FindCategory searches the
 * Taobao tree's nodes, listed top-down, for a caption containing the text.
 */
#include "mappingdb.h"

#include "mapping/categoryconversion.h"
#include "mapping/categorysearch.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// The conversion window's question: Alibaba 女装 > 连衣裙 (2001) with the attribute 颜色, Taobao 连衣裙 (5001) with
// 颜色 and 半身裙 (5002) without attributes.
class CategoryConversionTest : public MappingDb
{
protected:
    void SetUp() override
    {
        MappingDb::SetUp();
        category(Site::Alibaba, 2000, u"女装"_s, 0, false, 0);
        // 2000 is the parent of 2001, which gives the path 女装>>连衣裙.
        m_aliDress = category(Site::Alibaba, 2001, u"连衣裙"_s, 2000);
        value(Site::Alibaba, attribute(Site::Alibaba, m_aliDress, 1, u"颜色"_s), 11, u"红色"_s);
        m_tbDress = category(Site::Taobao, 5001, u"连衣裙"_s);
        value(Site::Taobao, attribute(Site::Taobao, m_tbDress, 20, u"颜色"_s), 201, u"红色"_s);
        m_tbSkirt = category(Site::Taobao, 5002, u"半身裙"_s);
    }
    qint64 m_aliDress = 0;
    qint64 m_tbDress = 0;
    qint64 m_tbSkirt = 0;
};

TEST_F(CategoryConversionTest, UnstoredAliCategoryHandsBackTheChoiceAndStoresNothing)
{
    CategoryConversion conversion(m_db);
    // 7999 is not stored, so save still hands back the chosen cid and its row ID but writes no
    // pair.
    conversion.begin(7999);
    EXPECT_FALSE(conversion.aliKnown());
    EXPECT_TRUE(conversion.aliPath().isEmpty());
    const CategoryConversion::Saved saved = conversion.save(5001);
    EXPECT_TRUE(saved.ok());
    EXPECT_EQ(saved.chosenTbCid, u"5001"_s);
    EXPECT_EQ(saved.chosenTbCatId, QString::number(m_tbDress));
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 0);
}

TEST_F(CategoryConversionTest, SaveStoresThePairWithItsAttributesAndTheNextQuestionFindsIt)
{
    CategoryConversion conversion(m_db);
    conversion.begin(2001);
    ASSERT_TRUE(conversion.aliKnown());
    EXPECT_EQ(conversion.aliPath(), u"女装>>连衣裙"_s);
    // No pair is stored yet, so the pair ID is 0.
    EXPECT_EQ(conversion.pairId(), 0);
    const CategoryConversion::Saved saved = conversion.save(5001);
    EXPECT_TRUE(saved.ok());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    // One pair each for the category, the colour attribute and the red value.
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);

    CategoryConversion again(m_db);
    again.begin(2001);
    // A fresh conversion finds the stored pair through begin alone.
    EXPECT_EQ(again.pairId(), conversion.pairId());
    EXPECT_EQ(again.pairedTbCid(), 5001);
}

TEST_F(CategoryConversionTest, AnotherTaobaoCategoryDropsTheOldAttributePairsAndReportsMissingAttributes)
{
    CategoryConversion conversion(m_db);
    conversion.begin(2001);
    conversion.save(5001);
    conversion.begin(2001);
    // Choosing 5002 replaces the pair row in place and drops its attribute and value pairs. 5002
    // has no attributes, so save is not ok.
    const CategoryConversion::Saved saved = conversion.save(5002);
    EXPECT_FALSE(saved.aliAttributesMissing);
    EXPECT_TRUE(saved.tbAttributesMissing);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
    EXPECT_EQ(m_db.scalar(u"select tcID from AliTbCat"_s).toLongLong(), m_tbSkirt);
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 0);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 0);

    // The Taobao attributes arrive: the pairing runs again.
    value(Site::Taobao, attribute(Site::Taobao, m_tbSkirt, 21, u"颜色"_s), 211, u"红色"_s);
    // Returns true and pairs the colour attribute and red value once more.
    EXPECT_TRUE(conversion.attributesArrived());
    EXPECT_EQ(count(u"select count(*) from AliTbPro"_s), 1);
    EXPECT_EQ(count(u"select count(*) from AliTbVal"_s), 1);
}

TEST_F(CategoryConversionTest, BothSidesWithoutAttributesAreReported)
{
    const qint64 bare = category(Site::Alibaba, 2002, u"半身裙"_s, 2000);
    ASSERT_GT(bare, 0);
    CategoryConversion conversion(m_db);
    conversion.begin(2002);
    // Both sides lack attributes, yet the category pair is still stored.
    const CategoryConversion::Saved saved = conversion.save(5002);
    EXPECT_TRUE(saved.aliAttributesMissing);
    EXPECT_TRUE(saved.tbAttributesMissing);
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
}

TEST_F(CategoryConversionTest, SearchFindsCaptionsForwardsBackwardsAndExactly)
{
    category(Site::Taobao, 5003, u"连衣裙套装"_s);
    const CategoryTreeLoad load = LoadCategoryTree(m_db, Site::Taobao);
    ASSERT_TRUE(load.error.isEmpty()) << load.error.toStdString();
    const QList<const CategoryNode *> nodes = load.tree.topDown();
    ASSERT_EQ(nodes.size(), 3); // 半身裙, 连衣裙, 连衣裙套装
    struct Case
    {
        const char16_t *text;
        int from;
        SearchDirection direction;
        int found;
    };
    // The start index itself is searched and a caption matches by containing the text, so 连衣裙 from
    // 2 finds 连衣裙套装. Backwards from 0 sees only 半身裙. Empty text, or a start outside the list,
    // gives -1.
    const Case cases[] = {
        {u"连衣裙", 0, SearchDirection::Forwards, 1},    {u"连衣裙", 2, SearchDirection::Forwards, 2},
        {u"连衣裙", 3, SearchDirection::Forwards, -1},   {u"连衣裙", 1, SearchDirection::Backwards, 1},
        {u"连衣裙", 0, SearchDirection::Backwards, -1},  {u"裙", 2, SearchDirection::Backwards, 2},
        {u"裤", 0, SearchDirection::Forwards, -1},       {u"", 0, SearchDirection::Forwards, -1},
        {u"连衣裙", -1, SearchDirection::Backwards, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindCategory(nodes, QStringView(c.text), c.from, c.direction), c.found)
            << QString::fromUtf16(c.text).toStdString() << " from " << c.from;
}

} // namespace
} // namespace rs::test
