/*
 * Tests RegexCollect, RegexCollectLines and RegexReplace on a small list page whose items hold CR
 * LF, LF and lone CR breaks. RegexCollect expands the template for each match and joins the
 * pieces; its options separate them by CR LF, strip breaks inside them or stop after the first
 * match. RegexCollectLines returns the collected text as a list of lines.
 */
#include "foundation/text/pattern.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

const QString Page = u"<li>红色</li>\r\n<li>天蓝\r\n色</li><li>黑\n色\r</li>"_s;
const QString Item = u"<li>(.*?)</li>"_s;

TEST(RegexCollect, ConcatenatesPiecesByDefault)
{
    // Without options the expanded pieces are joined with nothing between them and their own line
    // breaks kept.
    EXPECT_EQ(RegexCollect(Page, Item, u"$1;"), u"红色;天蓝\r\n色;黑\n色\r;"_s);
}

TEST(RegexCollect, SeparateLinesWithoutTrailingBreak)
{
    EXPECT_EQ(RegexCollect(u"<li>甲</li><li>乙</li><li>丙</li>", Item, u"$1", CollectOption::SeparateLines),
              u"甲\r\n乙\r\n丙"_s);
}

TEST(RegexCollect, StripBreaksRemovesCrLfThenLfButKeepsALoneCr)
{
    // In "黑\n色\r" the LF goes but the final lone CR stays.
    EXPECT_EQ(RegexCollect(Page, Item, u"$1", CollectOption::StripBreaks | CollectOption::SeparateLines),
              u"红色\r\n天蓝色\r\n黑色\r"_s);
}

TEST(RegexCollect, FirstOnlyStopsAfterTheFirstMatch)
{
    EXPECT_EQ(RegexCollect(Page, Item, u"$1", CollectOption::FirstOnly | CollectOption::SeparateLines), u"红色"_s);
}

TEST(RegexCollect, OnlyTheOneFinalBreakIsRemoved)
{
    // The last piece ends with its own CR LF: only the separator after it goes.
    EXPECT_EQ(RegexCollect(u"<li>a\r\n</li>", Item, u"$1", CollectOption::SeparateLines), u"a\r\n"_s);
}

TEST(RegexCollect, NoMatchGivesEmptyText)
{
    EXPECT_TRUE(RegexCollect(u"nothing", Item, u"$1", CollectOption::SeparateLines).isEmpty());
}

TEST(RegexCollectLines, OneLinePerPieceKeepingEmptyPieces)
{
    EXPECT_EQ(RegexCollectLines(u"<li>a</li><li></li><li>c</li>", Item, u"$1"), (QStringList{u"a"_s, {}, u"c"_s}));
    EXPECT_EQ(RegexCollectLines(u"<li></li>", Item, u"$1"), QStringList{QString()});
    EXPECT_TRUE(RegexCollectLines(u"none", Item, u"$1").isEmpty());
    // Each break inside a piece starts a new entry, CR LF, LF and lone CR alike, so the CR ending
    // the last piece leaves an empty last entry.
    EXPECT_EQ(RegexCollectLines(Page, Item, u"$1"), (QStringList{u"红色"_s, u"天蓝"_s, u"色"_s, u"黑"_s, u"色"_s, {}}));
    EXPECT_EQ(RegexCollectLines(Page, Item, u"$1", CollectOption::StripBreaks | CollectOption::FirstOnly),
              QStringList{u"红色"_s});
}

TEST(RegexReplace, TemplateOrLiteral)
{
    EXPECT_EQ(RegexReplace(u"(\\d+)元", u"价格 12元 和 3元", u"$1 yuan", true), u"价格 12 yuan 和 3 yuan"_s);
    // With the last argument false the replacement is inserted literally, "$1" included.
    EXPECT_EQ(RegexReplace(u"(\\d+)元", u"价格 12元", u"$1 yuan", false), u"价格 $1 yuan"_s);
    // Patterns are case-sensitive, so the upper-case IMG tag is not removed.
    EXPECT_EQ(RegexReplace(u"<img[^>]*>", u"a<IMG src=1>b", u"", false), u"a<IMG src=1>b"_s);
    // The dot matches the CR LF inside the tag.
    EXPECT_EQ(RegexReplace(u"<img.*?>", u"a<img\r\nsrc=1>b", u"", false), u"ab"_s);
}

} // namespace
