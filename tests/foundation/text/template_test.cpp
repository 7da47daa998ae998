/*
 * Drives ExpandTemplate through one fixed match with twelve filled groups and one group that did
 * not take part. Each case tests one template form: numbered and braced groups, the whole match,
 * backslash escapes, or text that must stay literal.
 */
#include "foundation/text/pattern.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct TemplateCase
{
    const char *name;
    QString tmpl;
    QString expected;
};

class TemplateExpansion : public testing::TestWithParam<TemplateCase>
{
};

TEST_P(TemplateExpansion, ExpandsAgainstTwelveGroups)
{
    // Groups 1 to 12 are a..l; group 13 does not take part.
    static const Pattern pattern(u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(z)?");
    // The dashes fall outside the match, so $& and $0 give only the twelve letters.
    const auto m = pattern.match(u"-abcdefghijkl-");
    ASSERT_TRUE(m);
    EXPECT_EQ(ExpandTemplate(GetParam().tmpl, *m), GetParam().expected);
}

// Worked cases: $10 reads both digits as group 10 (j), while ${1}0 ends the number at the brace. A
// number naming no group gives empty text, however large. A $ without a digit, brace or & stays as
// written, and so does a lone trailing backslash. A backslash before any other character yields
// that character.
INSTANTIATE_TEST_SUITE_P(
    Forms, TemplateExpansion,
    testing::Values(
        TemplateCase{"one", u"$1"_s, u"a"_s}, TemplateCase{"pairs", u"$1:$2;"_s, u"a:b;"_s},
        TemplateCase{"allDigitsBelongToTheNumber", u"$10"_s, u"j"_s},
        TemplateCase{"bracesEndTheNumber", u"${1}0"_s, u"a0"_s}, TemplateCase{"bracedTwoDigits", u"${12}"_s, u"l"_s},
        TemplateCase{"leadingZero", u"$01"_s, u"a"_s}, TemplateCase{"wholeMatch", u"[$&]"_s, u"[abcdefghijkl]"_s},
        TemplateCase{"groupZero", u"$0"_s, u"abcdefghijkl"_s}, TemplateCase{"backslashDollar", u"\\$1"_s, u"$1"_s},
        TemplateCase{"backslashBackslash", u"\\\\$1"_s, u"\\a"_s}, TemplateCase{"backslashLetter", u"\\n"_s, u"n"_s},
        TemplateCase{"trailingBackslash", u"x\\"_s, u"x\\"_s},
        TemplateCase{"groupThatDidNotTakePart", u"<$13>"_s, u"<>"_s},
        TemplateCase{"numberAboveFourteen", u"<$15><$99><${20}>"_s, u"<><><>"_s},
        TemplateCase{"hugeNumber", u"<$99999999999999999999>"_s, u"<>"_s},
        TemplateCase{"dollarAlone", u"5$"_s, u"5$"_s}, TemplateCase{"dollarBeforeLetter", u"$x$"_s, u"$x$"_s},
        TemplateCase{"bracesWithoutDigits", u"${x}"_s, u"${x}"_s}, TemplateCase{"unclosedBraces", u"${1"_s, u"${1"_s},
        TemplateCase{"chinese", u"颜色:$1;"_s, u"颜色:a;"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
