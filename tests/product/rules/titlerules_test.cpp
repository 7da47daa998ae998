/*
 * Checks ReplaceTitleChars in its UTF-16 and GBK forms against one shared table, plus the switches
 * that decide when productRowTitle and folderTitle apply their lists. Each find entry is replaced
 * by the replacement at the same index, or deleted when that replacement is empty or missing.
 * Entries run in list order over the result so far, ASCII letters match in any case, and blanks at
 * both ends are trimmed. Running both forms over every row holds them to the same results.
 */
#include "product/rules/titlerules.h"

#include "foundation/text/gbk.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct TitleCase
{
    const char *name;
    QString text;
    QStringList find;
    QStringList replacement;
    QString expected;
};

const TitleCase TitleCases[] = {
    {"paired, deleted through an empty partner, deleted without partner, any letter case",
     u" 代销秒杀AA女装aA连衣裙aa "_s,
     {u"代销"_s, u"秒杀"_s, u"aa"_s},
     {u""_s, u"限时"_s},
     u"限时女装连衣裙"_s},
    {"empty find line is skipped but keeps the pairing", u"x1x"_s, {u""_s, u"x"_s}, {u"a"_s, u"y"_s}, u"y1y"_s},
    {"only empty find lines change nothing but the ends",
     u"\t 韩版 T恤 \r\n"_s,
     {u""_s, u""_s},
     {u"z"_s},
     u"韩版 T恤"_s},
    {"no lists at all", u"  夏季新款  "_s, {}, {}, u"夏季新款"_s},
    {"a later entry sees what an earlier one produced", u"abc"_s, {u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}, u"ccc"_s},
    {"occurrences do not overlap and replaced text is not searched again", u"aaaa"_s, {u"aa"_s}, {u"a"_s}, u"aa"_s},
    {"replacement longer than the found text", u"包邮包邮"_s, {u"包邮"_s}, {u"全国包邮"_s}, u"全国包邮全国包邮"_s},
    {"blanks produced at the ends are trimmed", u"热卖 连衣裙 热卖"_s, {u"热卖"_s}, {}, u"连衣裙"_s},
    {"only ASCII letters fold", u"ＡＢ-AB"_s, {u"ａｂ"_s, u"ab"_s}, {}, u"ＡＢ-"_s},
    {"more replacements than find lines are ignored", u"红色"_s, {u"红"_s}, {u"蓝"_s, u"绿"_s}, u"蓝色"_s},
    {"everything deleted gives an empty title", u"代销"_s, {u"代销"_s}, {}, u""_s},
};

class ReplaceTitle : public testing::TestWithParam<TitleCase>
{
};

TEST_P(ReplaceTitle, Utf16Form)
{
    const TitleCase &c = GetParam();
    EXPECT_EQ(ReplaceTitleChars(QStringView(c.text), c.find, c.replacement), c.expected) << c.name;
}

TEST_P(ReplaceTitle, GbkFormGivesTheSameResult)
{
    const TitleCase &c = GetParam();
    // The GBK form takes and returns bytes while find and replacement stay QStrings, so the
    // expectation is encoded with toGbk for a byte comparison.
    const QByteArray result = ReplaceTitleChars(QByteArrayView(toGbk(c.text)), c.find, c.replacement);
    EXPECT_EQ(result, toGbk(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceTitle, testing::ValuesIn(TitleCases));

TEST(ReplaceTitleUtf16, CharacterOutsideGbkBecomesQuestionMarkOnlyWhenAnEntryRuns)
{
    // U+1F600 has no GBK code. Once a non-empty find entry runs, the UTF-16 form gives ? in its
    // place, while a list of only empty entries returns the title as it was.
    const QString title = u"T恤\U0001F600款"_s;
    EXPECT_EQ(ReplaceTitleChars(QStringView(title), {u"款"_s}, {u"式"_s}), u"T恤?式"_s);
    EXPECT_EQ(ReplaceTitleChars(QStringView(title), {u""_s}, {u"式"_s}), title);
}

TEST(ReplaceTitleGbk, NeverMatchesAcrossTheHalvesOfDoubleByteCharacters)
{
    // 啊 is B0 A1 and 阿 is B0 A2 in GBK; "\xA1\xB0" is the tail of 啊 followed by the head of 阿.
    const QByteArray text = toGbk(u"啊阿"_s);
    ASSERT_EQ(text, QByteArray("\xB0\xA1\xB0\xA2"));
    // Matching in the GBK form steps over whole characters, so the byte pair that straddles two
    // characters is never found and the text stays unchanged.
    EXPECT_EQ(ReplaceTitleChars(QByteArrayView(text), {fromGbk(QByteArray("\xA1\xB0"))}, {u"x"_s}), text);
}

TEST(TitleSwitches, ProductTitleListsRunOnlyWhenSwitchedOn)
{
    RenameBabyTitleOptions options;
    options.BabyTITLEChar1List = {u"代销"_s};
    // The list is ignored until BabyTITLECharReplace is set. Then 代销 is deleted and the blank left
    // at the start is trimmed.
    EXPECT_EQ(productRowTitle(u"代销 女装", options), u"代销 女装"_s);
    options.BabyTITLECharReplace = true;
    EXPECT_EQ(productRowTitle(u"代销 女装", options), u"女装"_s);
}

TEST(TitleSwitches, FolderListsRunOnlyWhenSwitchedOn)
{
    RenameTitleOptions options;
    options.TitleChar1List = {u"/"_s};
    options.TitleChar2List = {u"-"_s};
    const QByteArray title = toGbk(u"上衣/外套"_s);
    // folderTitle works on GBK bytes and pairs TitleChar1List with TitleChar2List, but only after
    // TitleCharReplace is set.
    EXPECT_EQ(folderTitle(title, options), title);
    options.TitleCharReplace = true;
    EXPECT_EQ(folderTitle(title, options), toGbk(u"上衣-外套"_s));
}

} // namespace
