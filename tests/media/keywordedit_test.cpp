/*
 * Table tests for keyword editing of text. The functions tested are KeywordReplace,
 * PreparePattern, FeatureReplace, CutAtKeyword and ApplyDescEdit, which runs the edit chosen by
 * descEditMode. PreparePattern returns a folded copy of the text of the same length, together with
 * an escaped pattern whose blanks may stretch under the options. The cases show matches found
 * under folding replaced in the unfolded text, so characters outside a match keep their own case
 * and width. Every replacement is "#", so the expected strings show where matches fell.
 */
#include "media/descedit.h"
#include "media/keywordedit.h"

#include "foundation/text/pattern.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// None is the empty flag set: exact case, width and spacing, with matched keywords removed, not
// kept.
constexpr KeywordFlags None{};
constexpr KeywordOption Keep = KeywordOption::KeepKeyword;
constexpr KeywordOption Case = KeywordOption::IgnoreCase;
constexpr KeywordOption Width = KeywordOption::IgnoreWidth;
constexpr KeywordOption Spaces = KeywordOption::IgnoreSpaces;
constexpr KeywordOption Breaks = KeywordOption::IgnoreBreaks;

struct ReplaceCase
{
    const char16_t *name;
    QString text;
    QString keyword;
    KeywordFlags options;
    QString expected;
};

class KeywordReplaceTable : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(KeywordReplaceTable, ReplacesWhatTheOptionsAdmit)
{
    const ReplaceCase &c = GetParam();
    EXPECT_EQ(KeywordReplace(c.text, c.keyword, u"#"_s, c.options), c.expected)
        << QStringView(c.name).toString().toStdString();
}

// With Spaces, a keyword blank, including an ideographic one, matches any run of blanks, even
// none, but not a tab; Breaks widens it to any whitespace. Width folds full-width forms and the
// ideographic full stop to ASCII. Dots and brackets are literal. Empty and blank-only keywords
// change nothing. Cases are named by index, because name is a char16_t string.
INSTANTIATE_TEST_SUITE_P(
    Options, KeywordReplaceTable,
    ::testing::Values(
        ReplaceCase{u"exact", u"a新款b新 款c"_s, u"新款"_s, None, u"a#b新 款c"_s},
        ReplaceCase{u"blanks ignored", u"a新款b新 款c新   款d"_s, u"新 款"_s, Spaces, u"a#b#c#d"_s},
        ReplaceCase{u"ideographic blank in keyword", u"新款"_s, u"新　款"_s, Spaces, u"#"_s},
        ReplaceCase{u"blanks do not cross tabs", u"新\t款"_s, u"新 款"_s, Spaces, u"新\t款"_s},
        ReplaceCase{u"blanks and breaks cross tabs", u"新\t款|新\r\n款"_s, u"新 款"_s, Spaces | Breaks, u"#|#"_s},
        ReplaceCase{u"without options only exact spacing", u"新  款"_s, u"新 款"_s, None, u"新  款"_s},
        ReplaceCase{u"case kept around the match", u"Abc ABC abc"_s, u"bC"_s, Case, u"A# A# a#"_s},
        ReplaceCase{u"case is exact without option", u"Abc ABC"_s, u"BC"_s, None, u"Abc A#"_s},
        ReplaceCase{u"full-width keyword, half-width text", u"x(ABC)y"_s, u"（ＡＢＣ）"_s, Width, u"x#y"_s},
        ReplaceCase{u"half-width keyword, full-width text", u"x（ＡＢＣ）y"_s, u"(ABC)"_s, Width, u"x#y"_s},
        ReplaceCase{u"full stop folds to a dot", u"end。"_s, u"end."_s, Width, u"#"_s},
        ReplaceCase{u"width and case together", u"ｘａｂ"_s, u"AB"_s, Width | Case, u"ｘ#"_s},
        ReplaceCase{u"dot and brackets are literal", u"a.b axb [x]"_s, u"a.b"_s, None, u"# axb [x]"_s},
        ReplaceCase{u"brackets literal", u"[x] x"_s, u"[x]"_s, None, u"# x"_s},
        ReplaceCase{u"multi-line keyword needs the break option", u"<p>a</p><p>b</p>"_s, u"</p>\r\n<p>"_s, Breaks,
                    u"<p>a#b</p>"_s},
        ReplaceCase{u"multi-line keyword without it", u"<p>a</p><p>b</p>"_s, u"</p>\r\n<p>"_s, None,
                    u"<p>a</p><p>b</p>"_s},
        ReplaceCase{u"empty keyword", u"abc"_s, QString(), Spaces, u"abc"_s},
        ReplaceCase{u"keyword of blanks only", u"a b"_s, u"  "_s, Spaces, u"a b"_s}),
    [](const auto &param) { return std::to_string(param.index); });

TEST(PreparePattern, KeepsTheTextLengthAndBuildsThePattern)
{
    // The text is upper-cased and width-folded. The keyword is treated the same way, and its blank
    // becomes "[ ]*" under Spaces alone.
    const PreparedPattern p = PreparePattern(u"Straße ａ"_s, u"a b"_s, Case | Width | Spaces);
    EXPECT_EQ(p.text.size(), QString(u"Straße ａ"_s).size());
    // No letter changes its length: ß has no single upper-case letter and stays.
    EXPECT_EQ(p.text, u"STRAßE A"_s);
    EXPECT_EQ(p.pattern, u"A[ ]*B"_s);
    // With Breaks added, both a blank and a CR LF in the keyword become "\s*".
    EXPECT_EQ(PreparePattern(u"x"_s, u"a b\r\nc"_s, Spaces | Breaks).pattern, u"a\\s*b\\s*c"_s);
    EXPECT_EQ(PreparePattern(u"x"_s, u"a+(b)?"_s, None).pattern, u"a\\+\\(b\\)\\?"_s);
    // Star keeps its pattern meaning.
    EXPECT_EQ(KeywordReplace(u"aaab"_s, u"a*b"_s, u"#"_s, None), u"#"_s);
}

TEST(KeywordReplace, ReplacementIsLiteral)
{
    // "$0" and "\1" are inserted as written, not expanded, and an empty replacement deletes the
    // match.
    EXPECT_EQ(KeywordReplace(u"abc"_s, u"b"_s, u"$0\\1"_s, None), u"a$0\\1c"_s);
    EXPECT_EQ(KeywordReplace(u"abc"_s, u"b"_s, QString(), None), u"ac"_s);
}

// start and end hold the flags of each feature; Keep leaves that feature in place on its side of
// the replacement.
struct FeatureCase
{
    const char16_t *name;
    QString text;
    KeywordFlags start;
    KeywordFlags end;
    QString expected;
};

class FeatureReplaceTable : public ::testing::TestWithParam<FeatureCase>
{
};

TEST_P(FeatureReplaceTable, ReplacesBetweenPairedFeatures)
{
    const FeatureCase &c = GetParam();
    EXPECT_EQ(FeatureReplace(c.text, u"<s>"_s, c.start, u"<e>"_s, c.end, u"#"_s), c.expected)
        << QStringView(c.name).toString().toStdString();
}

// A start with no end after it is left, as is an end before any start. In "<s>1<s>2<e>3<e>" the
// region runs from the first start to the first end after it, swallowing the inner start and
// leaving the second end behind.
INSTANTIATE_TEST_SUITE_P(
    KeepOptions, FeatureReplaceTable,
    ::testing::Values(FeatureCase{u"both off", u"a<s>mid<e>b"_s, None, None, u"a#b"_s},
                      FeatureCase{u"both kept", u"a<s>mid<e>b"_s, Keep, Keep, u"a<s>#<e>b"_s},
                      FeatureCase{u"start kept", u"a<s>mid<e>b"_s, Keep, None, u"a<s>#b"_s},
                      FeatureCase{u"end kept", u"a<s>mid<e>b"_s, None, Keep, u"a#<e>b"_s},
                      FeatureCase{u"two regions", u"1<s>x<e>2<s>y<e>3"_s, None, None, u"1#2#3"_s},
                      FeatureCase{u"start without end is left alone", u"1<s>x<e>2<s>y"_s, None, None, u"1#2<s>y"_s},
                      FeatureCase{u"end before start only", u"<e>a<s>b"_s, None, None, u"<e>a<s>b"_s},
                      FeatureCase{u"adjacent features, both kept", u"a<s><e>b"_s, Keep, Keep, u"a<s>#<e>b"_s},
                      FeatureCase{u"nested starts pair in order", u"<s>1<s>2<e>3<e>"_s, None, None, u"#3<e>"_s},
                      FeatureCase{u"case of the features", u"a<S>m<E>b"_s, Case, Case, u"a#b"_s}),
    [](const auto &param) { return std::to_string(param.index); });

// Unlike KeywordReplace, an empty replacement here leaves the text as it was instead of deleting
// the region.
TEST(FeatureReplace, EmptyKeywordOrEmptyResultLeavesTheText)
{
    EXPECT_EQ(FeatureReplace(u"a<s>b<e>"_s, QString(), None, u"<e>"_s, None, u"#"_s), u"a<s>b<e>"_s);
    EXPECT_EQ(FeatureReplace(u"<s>b<e>"_s, u"<s>"_s, None, u"<e>"_s, None, QString()), u"<s>b<e>"_s);
}

TEST(FeatureReplace, TolerantKeywords)
{
    // The start feature matches with no blanks around "=" and in another case; the end feature
    // needs only Case.
    EXPECT_EQ(
        FeatureReplace(u"a<DIV class=x>m</div>b"_s, u"<div class = x>"_s, Case | Spaces, u"</DIV>"_s, Case, u"#"_s),
        u"a#b"_s);
}

struct CutCase
{
    const char16_t *name;
    CutSide side;
    KeywordFlags options;
    QString expected;
};

class CutAtKeywordTable : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutAtKeywordTable, CutsAtTheFirstMatch)
{
    const CutCase &c = GetParam();
    // Both keywords sit in one text. Every side cuts at the first match, so Tail leaves "head",
    // not "head<hr>mid".
    EXPECT_EQ(CutAtKeyword(u"head<hr>mid<hr>tail"_s, u"<hr>"_s, c.side, c.options), c.expected)
        << QStringView(c.name).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sides, CutAtKeywordTable,
                         ::testing::Values(CutCase{u"head", CutSide::Head, None, u"mid<hr>tail"_s},
                                           CutCase{u"head kept", CutSide::Head, Keep, u"<hr>mid<hr>tail"_s},
                                           CutCase{u"tail", CutSide::Tail, None, u"head"_s},
                                           CutCase{u"tail kept", CutSide::Tail, Keep, u"head<hr>"_s}),
                         [](const auto &param) { return std::to_string(param.index); });

TEST(CutAtKeyword, AbsentKeywordLeavesTheText)
{
    // An absent keyword and an empty one both leave the text whole.
    EXPECT_EQ(CutAtKeyword(u"abc"_s, u"<hr>"_s, CutSide::Head, None), u"abc"_s);
    EXPECT_EQ(CutAtKeyword(u"abc"_s, QString(), CutSide::Tail, None), u"abc"_s);
}

// ---- The batch edit ----

struct EditCase
{
    const char16_t *name;
    int mode;
    EditSnippets snippets;
    QString expected;
};

class BatchEditTable : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(BatchEditTable, EachModeEditsTheDescription)
{
    const EditCase &c = GetParam();
    // Every case edits the same description with the same placeholder values, and only mode and
    // snippets change.
    DescEdit edit;
    edit.descEditMode = c.mode;
    edit.del1.ym = true;
    const EditPlaceholders values{u"好标题"_s, u"http://detail.1688.com/offer/9.html"_s, u"9"_s, u"卖家"_s};
    EXPECT_EQ(ApplyDescEdit(u"<p>A</p><hr><p>B</p><br>end"_s, edit, c.snippets, values), c.expected)
        << QStringView(c.name).toString().toStdString();
}

// Lets each case set only the snippet fields it uses, with the rest left at their defaults.
EditSnippets snippets(auto &&fill)
{
    EditSnippets s;
    fill(s);
    return s;
}

// Mode 0 ignores even a set newContent. Mode 1 replaces pt1 with pt2 after its placeholder is
// filled, so "<hr>" becomes "9". Mode 2 replaces everything from tz1 through tz2 with tz3. Mode 3
// cuts the head before del1, leaving del1 itself, and cuts everything from del2 on. Mode 4 adds
// add1 before and add2 after, filling placeholders and removing CR LF. Mode 5 replaces the whole
// text with newContent, so an empty one gives an empty result. Mode 6 runs zz1 as a pattern with
// zz2 as its template, where $1 is expanded, and an empty pattern changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, BatchEditTable,
    ::testing::Values(EditCase{u"0 no edit", 0, snippets([](EditSnippets &s) { s.newContent = u"x"_s; }),
                               u"<p>A</p><hr><p>B</p><br>end"_s},
                      EditCase{u"1 plain", 1, snippets([](EditSnippets &s) {
                                   s.pt1 = u"<hr>"_s;
                                   s.pt2 = u"【产品编号】"_s;
                               }),
                               u"<p>A</p>9<p>B</p><br>end"_s},
                      EditCase{u"2 feature", 2, snippets([](EditSnippets &s) {
                                   s.tz1 = u"<hr>"_s;
                                   s.tz2 = u"<br>"_s;
                                   s.tz3 = u"|"_s;
                               }),
                               u"<p>A</p>|end"_s},
                      EditCase{u"3 head kept, tail cut", 3, snippets([](EditSnippets &s) {
                                   s.del1 = u"<hr>"_s;
                                   s.del2 = u"<br>"_s;
                               }),
                               u"<hr><p>B</p>"_s},
                      EditCase{u"4 added with placeholders and line breaks removed", 4, snippets([](EditSnippets &s) {
                                   s.add1 = u"<h1>【产品标题】</h1>\r\n"_s;
                                   s.add2 = u"<i>【掌柜名称】</i>"_s;
                               }),
                               u"<h1>好标题</h1><p>A</p><hr><p>B</p><br>end<i>卖家</i>"_s},
                      EditCase{u"4 empty texts", 4, EditSnippets{}, u"<p>A</p><hr><p>B</p><br>end"_s},
                      EditCase{u"5 new content", 5, snippets([](EditSnippets &s) {
                                   s.newContent = u"<a href=\"【产品链接】\">原\r\n文</a>"_s;
                               }),
                               u"<a href=\"http://detail.1688.com/offer/9.html\">原文</a>"_s},
                      EditCase{u"5 empty new content", 5, EditSnippets{}, QString()},
                      EditCase{u"6 pattern with template", 6, snippets([](EditSnippets &s) {
                                   s.zz1 = u"<p>(.*?)</p>"_s;
                                   s.zz2 = u"[$1]"_s;
                               }),
                               u"[A]<hr>[B]<br>end"_s},
                      EditCase{u"6 empty pattern", 6, snippets([](EditSnippets &s) { s.zz2 = u"x"_s; }),
                               u"<p>A</p><hr><p>B</p><br>end"_s}),
    [](const auto &param) { return std::to_string(param.index); });

TEST(BatchEdit, PatternThatDoesNotCompileThrows)
{
    DescEdit edit;
    edit.descEditMode = 6;
    EditSnippets s;
    s.zz1 = u"<p>(unclosed"_s;
    // A pattern that does not compile is not passed over: ApplyDescEdit throws PatternError, so
    // callers must catch it.
    EXPECT_THROW(ApplyDescEdit(u"<p>x</p>"_s, edit, s, {}), PatternError);
}

TEST(BatchEdit, SnippetLinesJoinWithCrLf)
{
    // Lines are joined with CR LF, with none after the last, and an empty list gives an empty
    // string.
    EXPECT_EQ(joinSnippet({u"a"_s, u"b"_s}), u"a\r\nb"_s);
    EXPECT_EQ(joinSnippet({}), QString());
}

} // namespace
} // namespace rs
