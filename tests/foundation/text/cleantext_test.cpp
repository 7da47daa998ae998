/*
 * Checks the text-cleaning functions against fixed inputs: the entity decoder in its GBK-bytes and
 * text forms, CleanText in its store and output forms, StripTags and the katakana placeholder.
 * Table cases run through two parameterised fixtures, and each case's first field names it in the
 * test output. The decoder cases show that names are replaced one after another over the whole
 * text, so a later name can decode what an earlier one produced but an earlier one cannot. The
 * output form is tested on text already in store form.
 */
#include "foundation/text/cleantext.h"
#include "foundation/text/entities.h"
#include "foundation/text/gbk.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// One table row: name becomes the gtest case name, input goes to the function under test, expected
// is what it must return.
struct TextCase
{
    const char *name;
    QString input;
    QString expected;
};

class DecodeHtmlSymbolsCases : public testing::TestWithParam<TextCase>
{
};

TEST_P(DecodeHtmlSymbolsCases, DecodesInTableOrder)
{
    // DecodeHtmlSymbols returns GBK bytes, so the expected text is encoded before comparing; the
    // text variant must give the same result as a QString.
    EXPECT_EQ(DecodeHtmlSymbols(GetParam().input), toGbk(GetParam().expected));
    EXPECT_EQ(decodeHtmlSymbolsText(GetParam().input), GetParam().expected);
}

// "&amp;lt;" becomes "&lt;" and then "<" because amp is replaced before lt, while "&amp;Alpha;"
// stays "&Alpha;" because Alpha comes before amp. "&q&nbsp;uot;" ends as a quote but "&l&nbsp;t;"
// only as "&lt;", so nbsp is removed after lt and before quot. Names are matched with case, so
// &LT; and &alpha; stay.
INSTANTIATE_TEST_SUITE_P(Entities, DecodeHtmlSymbolsCases,
                         testing::Values(TextCase{"ampFirstThenLt", u"&amp;lt;b&amp;gt;"_s, u"<b>"_s},
                                         TextCase{"alphaEarlierThanAmp", u"&amp;Alpha;"_s, u"&Alpha;"_s},
                                         TextCase{"upperAlpha", u"&Alpha;&Zeta;"_s, u"ΑΖ"_s},
                                         TextCase{"lowerAlphaStays", u"&alpha;&copy;&reg;"_s, u"&alpha;&copy;&reg;"_s},
                                         TextCase{"primes", u"5&prime;6&Prime;"_s, u"5′6″"_s},
                                         TextCase{"nbspRemoved", u"a&nbsp;&nbsp;b"_s, u"ab"_s},
                                         TextCase{"removedNbspJoinsALaterName", u"&q&nbsp;uot;"_s, u"\""_s},
                                         TextCase{"removedNbspJoinsAnEarlierName", u"&l&nbsp;t;"_s, u"&lt;"_s},
                                         TextCase{"quotesAndDashes", u"&quot;x&quot;&mdash;&ldquo;y&rdquo;"_s,
                                                  u"\"x\"—“y”"_s},
                                         TextCase{"caseMatters", u"&LT;&Lt;"_s, u"&LT;&Lt;"_s},
                                         TextCase{"outsideGbkBecomesQuestionMark", u"a\u20A9b"_s, u"a?b"_s},
                                         TextCase{"plainTextUnchanged", u"韩版连衣裙"_s, u"韩版连衣裙"_s}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

class CleanTextStore : public testing::TestWithParam<TextCase>
{
};

TEST_P(CleanTextStore, CleansInStoreForm)
{
    // Store form: entities decoded, only five-digit decimal references decoded, a dash with its
    // surrounding white space and the site name after it cut wherever it stands, some katakana
    // replaced by placeholders, runs of space, tab, CR, LF and FF collapsed to one space, control
    // characters trimmed only at the ends, and characters outside GBK turned into '?'.
    EXPECT_EQ(CleanText(GetParam().input, CleanMode::StoreForm), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CleanTextStore,
    testing::Values(TextCase{"entities", u"A&amp;B &lt;新款&gt;"_s, u"A&B <新款>"_s},
                    TextCase{"fiveDigitReference", u"&#20013;&#25991;"_s, u"中文"_s},
                    TextCase{"otherReferencesStay", u"&#1234;&#123456;&#x4E2D;"_s, u"&#1234;&#123456;&#x4E2D;"_s},
                    TextCase{"referenceViaAmp", u"&amp;#20013;"_s, u"中"_s},
                    TextCase{"referenceOutsideGbk", u"&#55357;x"_s, u"?x"_s},
                    TextCase{"taobaoSuffix", u"连衣裙 - 淘宝网"_s, u"连衣裙"_s},
                    TextCase{"mallSuffixAnywhere", u"连衣裙\t-\r\n淘宝商城 新款"_s, u"连衣裙 新款"_s},
                    TextCase{"dashWithoutSiteStays", u"a - b"_s, u"a - b"_s},
                    TextCase{"katakanaToPlaceholder", u"ガギ ヴ"_s, u"j30ACj30AE j30F4"_s},
                    TextCase{"unvoicedKatakanaStays", u"カ"_s, u"カ"_s},
                    TextCase{"whiteSpaceRuns", u"  a \t\r\n\f b  "_s, u"a b"_s},
                    TextCase{"verticalTabIsNotWhiteSpaceInside", u"a\vb"_s, u"a\vb"_s},
                    TextCase{"controlCharactersTrimmedAtTheEnds", u"\v\x01 a \x02"_s, u"a"_s},
                    TextCase{"ideographicSpaceStays", u"a\u3000b"_s, u"a\u3000b"_s},
                    TextCase{"nbspGivesNoSpace", u"a&nbsp;b"_s, u"ab"_s},
                    TextCase{"quotesNotDoubled", u"\"a\""_s, u"\"a\""_s},
                    TextCase{"outsideGbk", QString::fromUcs4(U"T恤\U0001F600"), u"T恤?"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(CleanText, OutputFormRestoresKatakanaAndDoublesQuotes)
{
    const QString title = u"ガンダム \"ザク\" パ"_s;
    const QString stored = CleanText(title, CleanMode::StoreForm);
    // ダ, ザ and パ are replaced like ガ, while ン, ム and ク stay; quotes stay single in the store form.
    EXPECT_EQ(stored, u"j30ACンj30C0ム \"j30B6ク\" j30D1"_s);
    // The output form turns each placeholder back into its katakana and doubles every double
    // quote.
    EXPECT_EQ(CleanText(stored, CleanMode::OutputForm), u"ガンダム \"\"ザク\"\" パ"_s);
}

TEST(CleanText, OutputFormTurnsPlaceholderLettersIntoKatakanaWithoutCase)
{
    // Placeholders match without case ("J30ac"), but j30ab, the code of カ which the store form
    // leaves alone, is not turned back; in "jj30F4" the first j is plain text.
    EXPECT_EQ(CleanText(u"型号j30AC J30ac j30ab jj30F4", CleanMode::OutputForm), u"型号ガ ガ j30ab jヴ"_s);
}

TEST(CleanText, EuroSignIsReadAsTheFirstByteOfATwoByteCharacter)
{
    // In GBK the euro sign is the single byte 0x80, and the byte-wise search steps over it and the byte after it.
    EXPECT_EQ(CleanText(u"€j30AC €&#20013; € j30AC", CleanMode::OutputForm), u"€j30AC €&#20013; € ガ"_s);
    // The store form steps over the byte after the euro sign too, so neither the katakana nor the
    // entity right after it is replaced.
    EXPECT_EQ(CleanText(u"€ガ €&lt;", CleanMode::StoreForm), u"€ガ €&lt;"_s);
}

TEST(CleanText, StepsRunInOrder)
{
    // The entity step makes the reference, the reference makes the dash, white space is collapsed last.
    EXPECT_EQ(CleanText(u" 标题&amp;#00045; 淘宝网 &amp;quot;ガ&amp;quot; ", CleanMode::OutputForm),
              u"标题 \"\"ガ\"\""_s);
}

TEST(StripTags, KeepsTheTextBetweenTagsAndCleansIt)
{
    // Each tag is dropped and the CR LF plus space between the two pieces collapses to one space.
    EXPECT_EQ(StripTags(u"<a href=\"x\"><b>红色</b>\r\n 连衣裙</a>"), u"红色 连衣裙"_s);
    // A '>' with no '<' before it still drops everything up to it, while a '<' with no closing '>'
    // leaves the text whole.
    EXPECT_EQ(StripTags(u"a > b"), u"b"_s);
    EXPECT_EQ(StripTags(u"a < b"), u"a < b"_s);
    // The remaining text gets the store-form cleaning: ガ becomes its placeholder and &amp; an
    // ampersand.
    EXPECT_EQ(StripTags(u"<i>ガ</i>&amp;"), u"j30AC&"_s);
}

TEST(KatakanaPlaceholder, IsJAndFourUpperCaseDigits)
{
    // The placeholder is 'j' followed by the code unit as four upper-case hexadecimal digits.
    EXPECT_EQ(katakanaPlaceholder(QChar(0x30AC)), u"j30AC"_s);
    EXPECT_EQ(katakanaPlaceholder(QChar(0x30F4)), u"j30F4"_s);
}

} // namespace
