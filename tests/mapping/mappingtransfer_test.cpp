/*
 * Tests the text mapping file and the import and export of category, attribute and value pairs.
 * The first two tests work on text alone. WriteMappingFile and ReadMappingFile must round-trip
 * MappedCategory lists whose texts hold tabs, line ends and backslashes. Misplaced or malformed
 * records must be refused with an error that names the line. MappingImportTest sets up one
 * aliCid-side category and two tbCid-side categories, runs PairLeafCategories, ImportMapping and
 * ExportMapping on them, and reads the pairs back as site-id triples through pairs().
 */
#include "mappingdb.h"

#include "mapping/categorypair.h"
#include "mapping/mappingfile.h"
#include "mapping/mappingtransfer.h"

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

TEST(MappingFileText, ReadsBackWhatItWroteWithEveryAwkwardCharacter)
{
    // Each text below holds characters the format itself uses: tab as field separator, line ends
    // as record separator, backslash as escape.
    MappedCategory category;
    category.aliCid = 100101;
    // One literal backslash in the text: it must come back as a backslash, not be taken as the
    // start of an escape.
    category.aliPath = u"服装>>女装\\连衣裙"_s;
    category.tbCid = 162104;
    category.tbPath = u"a\tb\nc\rd"_s;
    // The name is a backslash followed by the letter t, two characters, and must not read back as
    // a tab.
    MappedAttribute attribute{1, u"品牌\\t"_s, 20000, u"#品牌"_s, {}, 0};
    attribute.values.append({11, u"\\\\"_s, 201, QString(), 0});
    // A zero aliCid and a tbName of a single tab: an empty-looking field must still keep its one
    // character.
    attribute.values.append({0, u"end\t1"_s, 0, u"\t"_s, 0});
    category.attributes.append(attribute);
    // A null aliName; only tbName carries text.
    category.attributes.append({3, QString(), 40, u"货号"_s, {}, 0});
    category.aliases.append({u"颜色"_s, 1627207, u"红色"_s, 28326, u"酒\n红"_s, 0});
    // The second category has neither attribute nor alias pairs, so the reader must cope with a
    // category record followed directly by another.
    const QList<MappedCategory> written = {category, MappedCategory{7, u"x"_s, 8, u"y"_s, {}, {}, 0}};

    const QByteArray bytes = WriteMappingFile(written);
    const MappingFileRead read = ReadMappingFile(bytes);
    ASSERT_TRUE(read.ok()) << read.error.toStdString() << "\n" << bytes.toStdString();
    ASSERT_EQ(read.categories.size(), 2);
    const MappedCategory &back = read.categories[0];
    EXPECT_EQ(back.aliPath, category.aliPath);
    EXPECT_EQ(back.tbPath, category.tbPath);
    ASSERT_EQ(back.attributes.size(), 2);
    EXPECT_EQ(back.attributes[0].aliName, attribute.aliName);
    EXPECT_EQ(back.attributes[0].tbName, attribute.tbName);
    ASSERT_EQ(back.attributes[0].values.size(), 2);
    EXPECT_EQ(back.attributes[0].values[0].aliName, u"\\\\"_s);
    EXPECT_EQ(back.attributes[0].values[1].aliName, u"end\t1"_s);
    EXPECT_EQ(back.attributes[0].values[1].tbName, u"\t"_s);
    EXPECT_EQ(back.aliases[0].alias, u"酒\n红"_s);
    EXPECT_EQ(back.aliases[0].saleTypeId, 1627207);
    EXPECT_EQ(read.categories[1].tbCid, 8);
    // Every record is one line: the texts' line ends and tabs are escaped.
    EXPECT_EQ(bytes.count('\n'), 10);
    // A file written on another system, with CR LF and a byte-order mark, reads the same.
    const MappingFileRead crlf = ReadMappingFile("\xEF\xBB\xBF" + QByteArray(bytes).replace("\n", "\r\n"));
    // Only the line ends and the leading mark differ from bytes, so the reader must drop both
    // before splitting fields.
    ASSERT_TRUE(crlf.ok()) << crlf.error.toStdString();
    EXPECT_EQ(crlf.categories[0].tbPath, category.tbPath);
}

// Each case is a whole file with one record out of place or malformed. The error is compared by
// prefix, so a message may carry detail after the part that names the line and the field.
TEST(MappingFileText, RefusesRecordsOutOfPlace)
{
    // text is the complete file; error is only the start of the expected message.
    const struct
    {
        const char *text;
        const char16_t *error;
    } cases[] = {
        {"ruoshan-mapping\t1\nattribute\t1\ta\t2\tb\nend\t0\t1\t0\t0\n", u"第 2 行：属性对应前面没有类目对应"},
        {"ruoshan-mapping\t1\ncategory\t1\ta\t2\tb\nvalue\t1\ta\t2\tb\nend\t1\t0\t1\t0\n",
         u"第 3 行：属性值对应前面没有属性对应"},
        {"ruoshan-mapping\t1\nend\t0\t0\t0\t0\ncategory\t1\ta\t2\tb\n", u"第 3 行：结束行后面还有内容"},
        {"ruoshan-mapping\t1\ncategory\t-1\ta\t2\tb\nend\t1\t0\t0\t0\n", u"第 2 行：第 2 个字段“-1”不是编码"},
        {"ruoshan-mapping\t1\ncategory\t1\ta\\\t2\tb\nend\t1\t0\t0\t0\n", u"第 2 行：第 3 个字段的反斜杠后只能是"},
    };
    for (const auto &c : cases) {
        const MappingFileRead read = ReadMappingFile(c.text);
        EXPECT_TRUE(read.error.startsWith(QString::fromUtf16(c.error))) << read.error.toStdString();
        // A refused file yields no categories at all, not even those read before the bad line.
        EXPECT_TRUE(read.categories.isEmpty());
    }
}

// Two Taobao categories with the same attributes, so that a pair can be moved from one to the other.
class MappingImportTest : public MappingDb
{
protected:
    // Builds a Site::Alibaba category 1001 with attribute 1 and value 11. It also builds
    // Site::Taobao categories 5001 and 5002, each with attribute 20 (values 201 and 202) and
    // attribute 21 with no values. Each helper returns the row id that the next call takes as the
    // parent.
    void SetUp() override
    {
        MappingDb::SetUp();
        const qint64 ali = category(Site::Alibaba, 1001, u"连衣裙"_s);
        const qint64 colour = attribute(Site::Alibaba, ali, 1, u"颜色"_s);
        value(Site::Alibaba, colour, 11, u"红色"_s);
        for (const qint64 cid : {5001, 5002}) {
            const qint64 tb = category(Site::Taobao, cid, u"连衣裙"_s);
            const qint64 tbColour = attribute(Site::Taobao, tb, 20, u"颜色"_s);
            value(Site::Taobao, tbColour, 201, u"红色"_s);
            value(Site::Taobao, tbColour, 202, u"大红"_s);
            attribute(Site::Taobao, tb, 21, u"主色"_s);
        }
    }

    // One category pair from 1001 to tbCid, with one attribute pair from ali pid 1 to tbPid; all
    // names are left empty, so the import must find the rows by ids alone.
    static MappedCategory pair(qint64 tbCid, qint64 tbPid, QList<MappedValue> values)
    {
        return {1001, {}, tbCid, {}, {{1, {}, tbPid, {}, std::move(values), 0}}, {}, 0};
    }

    // Category, attribute and value pairs by the Taobao site ids: "5001 20 201".
    QStringList pairs()
    {
        QStringList lines;
        // The LEFT JOINs keep a category pair that has no attribute or value pairs, showing '-' in
        // their place; ORDER BY 1 sorts the whole strings, so comparisons do not depend on row
        // order.
        Statement rows = m_db.prepare(
            u"SELECT tc.cID || ' ' || ifnull(tp.pID, '-') || ' ' || ifnull(tv.vID, '-') FROM AliTbCat c "
            u"JOIN TbCat tc ON tc.ID = c.tcID LEFT JOIN AliTbPro p ON p.atcID = c.ID LEFT JOIN TbPro tp ON tp.ID = "
            u"p.tpID LEFT JOIN AliTbVal v ON v.atpID = p.ID LEFT JOIN TbVal tv ON tv.ID = v.tvID ORDER BY 1"_s);
        while (rows.next())
            lines.append(rows.text(0));
        return lines;
    }
};

TEST_F(MappingImportTest, AddsToThePairsOrMovesThemWhereTheFileSaysOtherwise)
{
    // Pairing the leaf categories pairs attribute 1 with 20 and value 11 with 201, giving the
    // single triple checked next.
    ASSERT_TRUE(PairLeafCategories(m_db, 1001, 5001).ok());
    ASSERT_EQ(pairs(), QStringList{u"5001 20 201"_s});

    // The same attribute pair: the value pair is added to the one there.
    MappingImport imported = ImportMapping(m_db, {pair(5001, 20, {{11, {}, 202, {}, 0}})}, false);
    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    EXPECT_EQ(pairs(), (QStringList{u"5001 20 201"_s, u"5001 20 202"_s}));

    // Another Taobao attribute: the attribute pair moves and loses its value pairs.
    imported = ImportMapping(m_db, {pair(5001, 21, {})}, false);
    // 21 has no values on the tbCid side, so the triple ends in '-'.
    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    EXPECT_EQ(pairs(), QStringList{u"5001 21 -"_s});

    // Another Taobao category: the category pair moves and keeps only the file's attribute pairs.
    imported = ImportMapping(m_db, {pair(5002, 20, {{11, {}, 202, {}, 0}})}, false);
    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    EXPECT_EQ(pairs(), QStringList{u"5002 20 202"_s});
    // The moved pair replaces the 5001 pair; no second category pair is left behind.
    EXPECT_EQ(count(u"select count(*) from AliTbCat"_s), 1);
}

// With replace set, the whole mapping is cleared before the file's pairs go in, so only the 5002
// pair remains.
TEST_F(MappingImportTest, ReplaceRemovesEveryPairFirst)
{
    ASSERT_TRUE(PairLeafCategories(m_db, 1001, 5001).ok());
    // A SaleAli row pointing at atcID 99, which no pair has; it is still removed, so the clearing
    // is not limited to rows of existing pairs.
    ASSERT_TRUE(m_db.exec(u"insert into SaleAli(sCat, sCatID, atcID) values('x', 1, 99)"_s).ok());
    const MappingImport imported = ImportMapping(m_db, {pair(5002, 21, {})}, true);
    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    EXPECT_EQ(pairs(), QStringList{u"5002 21 -"_s});
    EXPECT_EQ(count(u"select count(*) from SaleAli"_s), 0);
}

// Export gives each pair by site ids, and skips a pair whose category row cannot be found instead
// of failing.
TEST_F(MappingImportTest, ExportNamesPairsBySiteIdsAndSkipsThoseWhoseRowsAreGone)
{
    ASSERT_TRUE(PairLeafCategories(m_db, 1001, 5001).ok());
    // acID 12345 matches no category row made in SetUp, so this pair cannot be named by site id.
    ASSERT_TRUE(m_db.exec(u"insert into AliTbCat(acID, tcID) values(12345, 1)"_s).ok());
    const MappingExport exported = ExportMapping(m_db);
    ASSERT_TRUE(exported.ok()) << exported.error.toStdString();
    ASSERT_EQ(exported.categories.size(), 1);
    EXPECT_EQ(exported.categories[0].aliCid, 1001);
    EXPECT_EQ(exported.categories[0].tbCid, 5001);
    ASSERT_EQ(exported.categories[0].attributes.size(), 1);
    EXPECT_EQ(exported.categories[0].attributes[0].tbPid, 20);
    // The one value pair is 11 to 201; skipped counts only the pair added above.
    EXPECT_EQ(exported.counts.values, 1);
    EXPECT_EQ(exported.skipped, 1);
}

} // namespace
} // namespace rs::test
