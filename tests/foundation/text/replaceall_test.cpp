/*
 * Checks ReplaceAll on byte text where a byte of 0x80 or more opens a two-byte GBK character, so a
 * match may only start on a character boundary. A table of fixed cases names each rule. A
 * brute-force reference is compared with ReplaceAll on thousands of seeded random inputs. A last
 * test requires the QString overload to give the same text as converting to GBK, replacing there
 * and converting back.
 */
#include "foundation/text/gbk.h"
#include "foundation/text/replaceall.h"

#include <gtest/gtest.h>

#include <random>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// One table row: the name becomes the test's suffix, and ReplaceAll(text, pattern, replacement,
// rule) must return expected.
struct ReplaceCase
{
    const char *name;
    QByteArray text, pattern, replacement;
    CaseRule rule;
    QByteArray expected;
};

class ReplaceAllCases : public testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAllCases, GivesTheExpectedText)
{
    const ReplaceCase &c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement, c.rule), c.expected);
}

// Worked case neverOverlaps: in "aaaaa" the first "aa" is replaced at 0 and scanning resumes at 2,
// where the second is replaced; the last "a" is too short for the pattern, giving "bba".
// neverLooksAtReplacedText likewise resumes after the inserted "b", so "aab" gives "ab".
INSTANTIATE_TEST_SUITE_P(
    Bytes, ReplaceAllCases,
    testing::Values(ReplaceCase{"caseFreeFindsOtherCase", "AB", "ab", "x", CaseRule::AsciiCaseFree, "x"},
                    ReplaceCase{"exactKeepsOtherCase", "AB", "ab", "x", CaseRule::Exact, "AB"},
                    ReplaceCase{"caseFreeDelete", "xABy", "ab", "", CaseRule::AsciiCaseFree, "xy"},
                    ReplaceCase{"exactDelete", "xABy abz", "ab", "", CaseRule::Exact, "xABy z"},
                    ReplaceCase{"bracesAreNotBrackets", "[x] {x}", "{X}", "y", CaseRule::AsciiCaseFree, "[x] y"},
                    ReplaceCase{"atIsNotBacktick", "`@^~", "@", "a", CaseRule::AsciiCaseFree, "`a^~"},
                    ReplaceCase{"neverOverlaps", "aaaaa", "aa", "b", CaseRule::Exact, "bba"},
                    ReplaceCase{"neverLooksAtReplacedText", "aab", "ab", "b", CaseRule::Exact, "ab"},
                    ReplaceCase{"growingReplacement", "aaaa", "a", "bbb", CaseRule::Exact, "bbbbbbbbbbbb"},
                    ReplaceCase{"patternLongerThanText", "ab", "abc", "x", CaseRule::Exact, "ab"},
                    ReplaceCase{"emptyPatternChangesNothing", "abc", "", "x", CaseRule::Exact, "abc"},
                    ReplaceCase{"matchAtTheVeryEnd", "0123456789abcdefghijklmnopqrstuvwxyz<IMG", "<img", "#",
                                CaseRule::AsciiCaseFree, "0123456789abcdefghijklmnopqrstuvwxyz#"},
                    // 你好 is C4 E3 BA C3: E3 BA sits across the two characters.
                    ReplaceCase{"doesNotStartInsideACharacter", "\xC4\xE3\xBA\xC3", "\xE3\xBA", "x", CaseRule::Exact,
                                "\xC4\xE3\xBA\xC3"},
                    // D6 41 is one character whose second byte is "A".
                    ReplaceCase{"asciiSecondByteIsNotALetter",
                                "\xD6\x41"
                                "B\xD6\x41",
                                "ab", "x", CaseRule::AsciiCaseFree,
                                "\xD6\x41"
                                "B\xD6\x41"},
                    ReplaceCase{"doubleByteCharactersCompareExactly", "\xD6\x41\xD6\x61", "\xD6\x61", "x",
                                CaseRule::AsciiCaseFree, "\xD6\x41x"},
                    ReplaceCase{"findsWholeCharacters", "x\xC4\xE3\xBA\xC3y\xBA\xC3", "\xBA\xC3", "!", CaseRule::Exact,
                                "x\xC4\xE3!y!"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The rules written out as plainly as possible: a candidate at every character start, compared character by
// character.
QByteArray referenceReplaceAll(const QByteArray &s, const QByteArray &p, const QByteArray &r, CaseRule rule)
{
    // Case-free matching folds only ASCII letters. Flipping bit 0x20 maps 'A' to 'a', but it would
    // also map '{' to '[' and '@' to '`', which the letter check excludes. Under Exact this never
    // holds.
    const auto folds = [rule](unsigned char a, unsigned char b) {
        const bool letter = (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z');
        return rule == CaseRule::AsciiCaseFree && letter && (a ^ 0x20) == b;
    };
    // A text byte of 0x80 or more is the lead byte of a two-byte character, so the walk steps two
    // bytes there and one otherwise.
    const auto width = [&s](qsizetype i) { return static_cast<unsigned char>(s[i]) >= 0x80 ? 2 : 1; };
    QByteArray out;
    qsizetype i = 0;
    while (i < s.size()) {
        // A candidate needs the whole pattern inside the text, which also keeps every index read
        // below in range.
        bool match = i + p.size() <= s.size();
        // The step follows the text's character widths, so a pattern byte that lines up with a
        // second byte is compared together with its lead byte, never on its own.
        for (qsizetype j = 0; match && j < p.size(); j += width(i + j)) {
            // Both bytes of a double-byte character are compared exactly, even under
            // AsciiCaseFree; when the pattern ends after the lead byte, only that byte is
            // compared.
            if (width(i + j) == 2)
                match = s[i + j] == p[j] && (j + 1 >= p.size() || s[i + j + 1] == p[j + 1]);
            else
                match =
                    s[i + j] == p[j] || folds(static_cast<unsigned char>(s[i + j]), static_cast<unsigned char>(p[j]));
        }
        // On a match the replacement is appended and the scan jumps past the matched bytes, so
        // replaced text is never searched again. Otherwise one whole character is copied, so a
        // match never begins on a second byte.
        if (match) {
            out += r;
            i += p.size();
        } else {
            out += s.mid(i, width(i));
            i += width(i);
        }
    }
    return out;
}

TEST(ReplaceAllModel, AgreesWithThePlainRulesOnRandomTexts)
{
    // A fixed seed keeps the 3000 rounds repeatable; a failure prints text and pattern in hex.
    std::mt19937 random(12345);
    // The alphabet mixes letters, brackets that differ from letters only in bit 0x20, and bytes of
    // 0x80 or more, which act as lead bytes. '\x41' is 'A' again, so it can show up as a second
    // byte.
    const char alphabet[] = {'a', 'A', 'b', 'B', '<', '[', '{', '\x41', '\xD6', '\xC4', '\xE3', '\xBA', '\x80'};
    const auto pick = [&] { return alphabet[random() % sizeof(alphabet)]; };
    for (int round = 0; round < 3000; ++round) {
        QByteArray text, pattern, replacement;
        const int length = static_cast<int>(random() % 80);
        for (int i = 0; i < length; ++i)
            text += pick();
        // Patterns have one to three bytes; with an empty pattern the reference would match at i
        // without ever advancing.
        const int patternLength = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < patternLength; ++i)
            pattern += pick();
        for (int i = 0, n = static_cast<int>(random() % 4); i < n; ++i)
            replacement += pick();
        // Odd rounds use Exact, even rounds AsciiCaseFree.
        const CaseRule rule = round % 2 ? CaseRule::Exact : CaseRule::AsciiCaseFree;
        ASSERT_EQ(ReplaceAll(text, pattern, replacement, rule), referenceReplaceAll(text, pattern, replacement, rule))
            << text.toHex().toStdString() << " / " << pattern.toHex().toStdString();
    }
}

TEST(ReplaceAllText, UtfSixteenFormAgreesWithTheGbkForm)
{
    const QString text = u"<IMG src=a.jpg>连衣裙<img src=b.jpg>T恤 Img"_s;
    for (const CaseRule rule : {CaseRule::Exact, CaseRule::AsciiCaseFree}) {
        EXPECT_EQ(ReplaceAll(text, u"<img", u"<x", rule),
                  fromGbk(ReplaceAll(toGbk(text), toGbk(u"<img"), toGbk(u"<x"), rule)));
        EXPECT_EQ(ReplaceAll(text, u"裙", u"", rule), fromGbk(ReplaceAll(toGbk(text), toGbk(u"裙"), "", rule)));
    }
    // fromUcs4 of one character above U+FFFF gives two UTF-16 units, and pair[1] is the second of
    // them.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(ReplaceAll(pair, QString(pair[1]), u"x"), pair); // never starts inside a surrogate pair
}

} // namespace
