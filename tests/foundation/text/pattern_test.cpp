/*
 * Pins down the pattern engine behind Pattern, RegexTest and RegexCollect: case-sensitive
 * matching, a dot that crosses line breaks, anchors only at the ends of the whole text, ASCII-only
 * classes, at most fourteen groups and an error instead of a hang on runaway backtracking. Matches
 * report offsets into the caller's UTF-16 text even when it holds unpaired surrogates, and a
 * CheckedText wrapper must give the same matches. Compiled patterns come from a cache shared
 * across threads.
 */
#include "foundation/text/pattern.h"
#include <atomic>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

TEST(PatternDialect, IsCaseSensitive)
{
    EXPECT_FALSE(RegexTest(u"<IMG src=x>", u"<img"));
    EXPECT_TRUE(RegexTest(u"<img src=x>", u"<img"));
}

TEST(PatternDialect, DotMatchesLineBreaks)
{
    EXPECT_EQ(RegexCollect(u"<a\r\nhref=1>x</a>", u"<a.*?>", u"$&"), u"<a\r\nhref=1>"_s);
}

TEST(PatternDialect, AnchorsOnlyAtTheEndsOfTheWholeText)
{
    EXPECT_FALSE(RegexTest(u"one\ntwo", u"^two"));
    EXPECT_FALSE(RegexTest(u"one\ntwo", u"one$"));
    EXPECT_FALSE(RegexTest(u"one\n", u"one$")); // no match before a final line break either
    EXPECT_TRUE(RegexTest(u"one\ntwo", u"^one.*two$"));
}

TEST(PatternDialect, WhiteSpaceAndHashAreLiteral)
{
    EXPECT_TRUE(RegexTest(u"a b#c", u"a b#c"));
    // Spaces and '#' in the pattern are literal characters, not skipped or taken as a comment.
    EXPECT_FALSE(RegexTest(u"abc", u"a b#c"));
}

TEST(PatternDialect, ClassesAreAscii)
{
    EXPECT_FALSE(RegexTest(u"\uFF11", u"\\d")); // full-width digit
    EXPECT_FALSE(RegexTest(u"中", u"\\w"));
    EXPECT_TRUE(RegexTest(u"_", u"^\\w$"));
    EXPECT_FALSE(RegexTest(u"\u3000", u"\\s")); // ideographic space
    // The no-break space is not white space either.
    EXPECT_FALSE(RegexTest(u"\u00A0", u"\\s"));
    EXPECT_TRUE(RegexTest(u"\u3000", u"^\\S$"));
}

TEST(PatternDialect, WhiteSpaceIsSpaceTabLineBreaksAndFormFeedButNotVerticalTab)
{
    for (const char16_t c : {u' ', u'\t', u'\n', u'\r', u'\f'}) {
        const QString text(QChar{c});
        EXPECT_TRUE(RegexTest(text, u"^\\s$")) << int(c);
        EXPECT_TRUE(RegexTest(text, u"^[\\s]$")) << int(c);
        EXPECT_FALSE(RegexTest(text, u"\\S")) << int(c);
    }
    const QString vt(QChar{u'\v'});
    // The vertical tab is outside \s both alone and inside a class, and \S matches it.
    EXPECT_FALSE(RegexTest(vt, u"\\s"));
    EXPECT_FALSE(RegexTest(vt, u"[\\s]"));
    EXPECT_TRUE(RegexTest(vt, u"^\\S$"));
    EXPECT_TRUE(RegexTest(vt, u"^[^\\s]$"));
}

TEST(PatternDialect, LazyAndGreedyQuantifiers)
{
    const QString text = u"<b>1</b><b>2</b>"_s;
    EXPECT_EQ(RegexCollect(text, u"<b>(.*?)</b>", u"$1", CollectOption::SeparateLines), u"1\r\n2"_s);
    EXPECT_EQ(RegexCollect(text, u"<b>(.*)</b>", u"$1"), u"1</b><b>2"_s);
    // Lazy repeats take as little as they can, so each match is the shortest that fits.
    EXPECT_EQ(RegexCollect(u"aaaa", u"(aa)+?", u"[$&]"), u"[aa][aa]"_s);
    EXPECT_EQ(RegexCollect(u"aaaa", u"a{1,3}?", u"[$&]"), u"[a][a][a][a]"_s);
}

TEST(PatternDialect, AlternativesAreTriedInOrder)
{
    // The first alternative that matches wins, even though "ab" is longer.
    EXPECT_EQ(RegexCollect(u"abc", u"(a|ab)", u"$1"), u"a"_s);
}

TEST(PatternDialect, ChineseAndSurrogatePairsAreOneCharacter)
{
    EXPECT_TRUE(RegexTest(u"连衣裙", u"^连.裙$"));
    const QString emoji = QString::fromUcs4(U"a\U0001F600b");
    // The emoji is two UTF-16 units but one character to the dot.
    EXPECT_TRUE(RegexTest(emoji, u"^a.b$"));
}

TEST(PatternDialect, UnpairedSurrogatesInTheTextDoNotBreakMatching)
{
    const QChar raw[] = {QChar(u'<'),   QChar(u'p'), QChar(u'>'), QChar(0xD800), QChar(u'x'),
                         QChar(0xDC00), QChar(u'<'), QChar(u'/'), QChar(u'p'),   QChar(u'>')};
    const QStringView text(raw, std::size(raw));
    const auto m = Pattern(u"<p>(.*?)</p>").match(text);
    ASSERT_TRUE(m);
    // Offsets count UTF-16 units of the text as given: the group starts after "<p>" at 3 and spans
    // the lone high surrogate, 'x' and the lone low surrogate.
    EXPECT_EQ(m->capturedStart(1), 3);
    EXPECT_EQ(m->captured(1), text.sliced(3, 3)); // the original characters, not replacements
}

TEST(PatternDialect, CheckedTextMatchesLikeTheTextItself)
{
    const QChar unpaired[] = {QChar(u'<'),   QChar(u'p'), QChar(u'>'), QChar(0xD800), QChar(u'x'),
                              QChar(0xDC00), QChar(u'<'), QChar(u'/'), QChar(u'p'),   QChar(u'>')};
    // The texts cover Chinese, unpaired surrogates, a surrogate pair and the empty string.
    const QString texts[] = {u"<p>连衣裙</p><p>T恤</p>"_s, QString(unpaired, std::size(unpaired)),
                             QString::fromUcs4(U"<p>\U0001F600</p>"), QString()};
    const Pattern pattern(u"<p>(.*?)</p>");
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const CheckedText checked(text);
        EXPECT_EQ(RegexCollect(checked, pattern, u"[$1]"), RegexCollect(text, pattern, u"[$1]"));
        const auto direct = pattern.match(text);
        const auto viaChecked = pattern.match(checked);
        ASSERT_EQ(direct.has_value(), viaChecked.has_value());
        if (direct) {
            EXPECT_EQ(viaChecked->capturedStart(1), direct->capturedStart(1));
            // The original characters, never the engine's repaired copy.
            EXPECT_EQ(viaChecked->captured(1), direct->captured(1));
            // The captured view points into the original string's buffer.
            EXPECT_EQ(viaChecked->captured(1).data(), text.constData() + direct->capturedStart(1));
        }
    }
}

TEST(PatternDialect, FourteenGroupsAtMost)
{
    QString fourteen, fifteen;
    for (int i = 0; i < 14; ++i)
        fourteen += u"(a)"_s;
    fifteen = fourteen + u"(a)"_s;
    EXPECT_NO_THROW(Pattern{fourteen});
    // A fifteenth group makes the pattern fail to compile.
    EXPECT_THROW(Pattern{fifteen}, PatternError);
}

TEST(PatternDialect, PatternThatDoesNotCompileThrows)
{
    EXPECT_THROW(Pattern(u"(abc"), PatternError);
    EXPECT_THROW(RegexTest(u"x", u"[a"), PatternError);
    try {
        Pattern(u"a)b");
        FAIL();
    } catch (const PatternError &e) {
        // The error carries a message both as text and as a non-empty what() string.
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_STRNE(e.what(), "");
    }
}

TEST(PatternDialect, PathologicalBacktrackingFailsInsteadOfHanging)
{
    // A run of 102400 'a's followed by something that can never complete the match drives these
    // nested or overlapping repeats into exponential backtracking.
    const QString run(100 * 1024, u'a');
    const std::pair<QString, QString> cases[] = {{u"(a|aa)*x"_s, run + u"!x"_s},
                                                 {u"^(a+)+$"_s, run + u"!"_s},
                                                 {u"(a*)*b"_s, run + u"!b"_s},
                                                 {u"(\\w+\\s?)*$"_s, run + u"!"_s}};
    for (const auto &[pattern, page] : cases) {
        // Both a single test and a collection must throw PatternError rather than run on.
        EXPECT_THROW(Pattern(pattern).test(page), PatternError) << pattern.toStdString();
        EXPECT_THROW(RegexCollect(page, pattern, u"$1"), PatternError) << pattern.toStdString();
    }
}

TEST(PatternMatches, EmptyMatchMovesOnOneCharacter)
{
    // After "x" ends at 2 an empty match at 2 is still found, then one at the end: four pieces in
    // all.
    EXPECT_EQ(RegexCollect(u"axb", u"x*", u"[$&]"), u"[][x][][]"_s);
    EXPECT_EQ(RegexCollect(u"12", u"\\d*?", u"[$&]"), u"[][][]"_s);
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // An empty pattern matches at 0 and at the end, 2; the step after an empty match moves over
    // the whole surrogate pair, so no match falls between its halves.
    EXPECT_EQ(RegexCollect(emoji, u"", u"[$&]"), u"[][]"_s);
}

TEST(PatternMatches, CallbackMayStopAndNest)
{
    const Pattern digits(u"\\d");
    int seen = 0;
    digits.forEachMatch(u"1a2b3", [&](const Match &m) {
        EXPECT_TRUE(RegexTest(m.captured(), u"^\\d$")); // another search on the same thread
        // Returning false stops the walk: the first call returns true (1 < 2), the second false,
        // so "3" is never visited.
        return ++seen < 2;
    });
    EXPECT_EQ(seen, 2);
}

TEST(PatternMatches, GroupOffsetsAndMissingGroups)
{
    const auto m = Pattern(u"(a)|(b)").match(u"xb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->capturedStart(0), 1);
    // Group 1 took no part in the match.
    EXPECT_FALSE(m->hasCaptured(1));
    EXPECT_EQ(m->captured(2), u"b");
    // Asking for group 3 of a two-group pattern gives start -1 and an empty capture rather than
    // failing.
    EXPECT_EQ(m->capturedStart(3), -1);
    EXPECT_TRUE(m->captured(3).isEmpty());
}

TEST(PatternCache, SharedAcrossThreads)
{
    const QString page = u"<td class=\"de-feature\">颜色</td><td class=\"de-feature\">尺码</td>"_s;
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Four threads each run the same pattern text 200 times, so all 800 results must
                // come out right.
                if (RegexCollect(page, u"<td class=\"de-feature\">(.*?)</td>", u"$1", CollectOption::SeparateLines) ==
                    u"颜色\r\n尺码")
                    ++good;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(good.load(), 800);
    // The cache returns the very same object for the same pattern text.
    EXPECT_EQ(&Pattern::cached(u"a+"), &Pattern::cached(u"a+"));
}

} // namespace
