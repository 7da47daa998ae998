/*
 * Checks that ReadAliAttributeAnswer and ReadTbAttributeAnswer turn raw answer texts into lists of
 * attribute items and values. The Alibaba reader takes a flag that selects between two forms. With
 * true it reads one object whose "result" array lists the first-level items. With false it reads
 * an rnd1( ... ) wrapper holding one object per line, the form used for levels below a value. The
 * Taobao reader returns a total that counts every prop, the attributes without the sale ones, and
 * the values of all attributes.
 */
#include "mapping/attributeanswer.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// --- Alibaba -----------------------------------------------------------------------------------------------------

TEST(ReadAliAttributeAnswer, FirstLevelItemsWithTheirValues)
{
    // The first item mixes a quoted vid "11" with an unquoted 12, and its childrenFids make
    // hasChildren true; the third item has no fid at all.
    const QString answer =
        uR"({"result":[{"isSearchList":"Y","fid":1,"name":"品牌","isNeeded":"Y","inputType":1,"childrenFids":[5,6],)"
        uR"("featureIdValues":[{"vid":"11","value":"若山"},{"vid":12,"value":"别家"}]},)"
        uR"({"isSearchList":"N","fid":3,"name":"货号","isNeeded":"N","featureIdValues":[]},)"
        uR"({"isSearchList":"N","name":"无编号","featureIdValues":[{"vid":9,"value":"x"}]}]})"_s;
    const QList<AliAttributeItem> items = ReadAliAttributeAnswer(answer, true);
    ASSERT_EQ(items.size(), 3);

    EXPECT_EQ(items[0].fid, u"1"_s);
    EXPECT_EQ(items[0].name, u"品牌"_s);
    EXPECT_TRUE(items[0].required);
    EXPECT_EQ(items[0].inputType, 1);
    EXPECT_TRUE(items[0].hasChildren);
    ASSERT_EQ(items[0].values.size(), 2);
    // A vid is read as text whether the answer gives it as a JSON string or as a number.
    EXPECT_EQ(items[0].values[0].vid, u"11"_s) << "a quoted value number";
    EXPECT_EQ(items[0].values[1].vid, u"12"_s);
    EXPECT_EQ(items[0].values[1].text, u"别家"_s);

    EXPECT_FALSE(items[1].required);
    EXPECT_EQ(items[1].inputType, 0) << "an item without an input type is typed by the seller";
    EXPECT_FALSE(items[1].hasChildren);
    EXPECT_TRUE(items[1].values.isEmpty());

    // The item without a number counts among the answer's items but carries nothing to store.
    EXPECT_TRUE(items[2].fid.isEmpty());
    EXPECT_TRUE(items[2].values.isEmpty());
}

TEST(ReadAliAttributeAnswer, LevelsBelowAValueHaveOneItemPerLine)
{
    // Lines are split on CRLF here and on a bare LF in the second answer below, and the rnd1( ...
    // ) wrapper is taken off before the objects are read.
    const QString answer = u"rnd1({\"fid\":5,\"name\":\"型号\",\"featureIdValues\":[{\"vid\":51,\"value\":\"X1\"}]}\r\n"
                           u"{\"fid\":7,\"name\":\"系列\",\"featureIdValues\":[]})"_s;
    const QList<AliAttributeItem> items = ReadAliAttributeAnswer(answer, false);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].fid, u"5"_s);
    EXPECT_EQ(items[1].fid, u"7"_s);
    // One object has no fid and the other is empty, so neither yields an item, unlike the fid-less
    // item in the first-level form above.
    EXPECT_TRUE(ReadAliAttributeAnswer(u"rnd1({\"name\":\"x\"}\n{})"_s, false).isEmpty())
        << "an answer without any attribute number has no items";
    // The per-line form read with the first-level flag finds no "result" array and gives nothing.
    EXPECT_TRUE(ReadAliAttributeAnswer(answer, true).isEmpty()) << "the first level needs its own item form";
}

// --- Taobao ------------------------------------------------------------------------------------------------------

TEST(ReadTbAttributeAnswer, AttributesWithoutSaleOnesAndAllValues)
{
    // Four props: 30 hangs under 20000/201 and has a padded name, 1627207 is a sale colour prop,
    // 40 is not an enumeration, and 50 has "must":maybe; the second value quotes its vid.
    const QString answer =
        uR"({"props":[{"is_color_prop":false,"pid":30,"name":" 型号 ","must":false,"multi":false,"is_enum_prop":true,)"
        uR"("parent_pid":20000,"parent_vid":201,"is_sale_prop":false},)"
        uR"({"is_color_prop":true,"pid":1627207,"name":"颜色","must":false,"multi":true,"is_enum_prop":true,)"
        uR"("parent_pid":0,"parent_vid":0,"is_sale_prop":true},)"
        uR"({"child_template":"","pid":40,"name":"货号","must":true,"multi":false,"is_enum_prop":false,)"
        uR"("parent_pid":0,"parent_vid":0,"is_sale_prop":false},)"
        uR"({"is_color_prop":false,"pid":50,"name":"风格","must":maybe,"multi":true,"is_enum_prop":true,)"
        uR"("parent_pid":0,"parent_vid":0,"is_sale_prop":false}],)"
        uR"("values":[{"cid":1,"pid":30,"vid":301,"name":" X1 "},{"cid":1,"pid":50,"vid":"501","name":"甜美"}]})"_s;
    const TbAttributeAnswer read = ReadTbAttributeAnswer(answer);
    EXPECT_EQ(read.total, 4) << "the sale attribute counts in the total";
    // The sale prop is dropped from the list, so 3 of the 4 counted props remain.
    ASSERT_EQ(read.attributes.size(), 3);

    EXPECT_EQ(read.attributes[0].pid, u"30"_s);
    // Names are trimmed of surrounding spaces, and value texts are trimmed the same way.
    EXPECT_EQ(read.attributes[0].name, u"型号"_s);
    EXPECT_EQ(read.attributes[0].parentPid, u"20000"_s);
    EXPECT_EQ(read.attributes[0].parentVid, u"201"_s);
    EXPECT_EQ(read.attributes[0].required, std::optional<bool>(false));
    // Input type comes from is_enum_prop and multi: enumeration with a single choice gives 1, no
    // enumeration gives 0, enumeration with multi true gives 2.
    EXPECT_EQ(read.attributes[0].inputType, 1);

    EXPECT_EQ(read.attributes[1].pid, u"40"_s);
    EXPECT_EQ(read.attributes[1].required, std::optional<bool>(true));
    EXPECT_EQ(read.attributes[1].inputType, 0) << "not an enumeration: typed";

    EXPECT_EQ(read.attributes[2].inputType, 2) << "several choices";
    // The reader still reads the rest of this prop, such as its input type, and only leaves
    // required unset.
    EXPECT_FALSE(read.attributes[2].required.has_value()) << "\"maybe\" is no boolean text";

    ASSERT_EQ(read.values.size(), 2);
    EXPECT_EQ(read.values[0].pid, u"30"_s);
    EXPECT_EQ(read.values[0].text, u"X1"_s);
    EXPECT_EQ(read.values[1].vid, u"501"_s);
}

} // namespace
