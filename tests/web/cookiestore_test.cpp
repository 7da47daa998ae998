/*
 * Checks how CookieStore turns Set-Cookie values into stored name=value lines. Each value passed
 * to capture is split at semicolons. The cases expect the listed attribute words and the
 * uc1=cookie14 pair to be dropped, pieces lacking a name or '=' to be ignored, and a name already
 * held to keep its first value. The last test checks header() and clear().
 */
#include "web/cookiestore.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct CookieCase
{
    const char *name;
    std::vector<QByteArray> headers; // Set-Cookie values in the order received
    QStringList lines;
};

class CookieMerge : public testing::TestWithParam<CookieCase>
{
};

// Captures the case's headers in order into a fresh store; lines() must match exactly, order
// included, so first-seen order is part of what is checked.
TEST_P(CookieMerge, KeepsFirstValuesAndOnlyPairs)
{
    CookieStore store;
    for (const QByteArray &header : GetParam().headers)
        store.capture(header);
    EXPECT_EQ(store.lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, CookieMerge,
    testing::Values(CookieCase{"sameNameTwice", {"a=1", "a=2"}, {u"a=1"_s}},
                    CookieCase{"pathAttribute", {"a=1; Path=/"}, {u"a=1"_s}},
                    CookieCase{"expiresDomainAndFlags",
                               {"sid=x9; Expires=Wed, 21 Oct 2037 07:28:00 GMT; Domain=.1688.com; HttpOnly; Secure"},
                               {u"sid=x9"_s}},
                    CookieCase{"uc1Cookie14Dropped", {"uc1=cookie14=abc; Path=/", "uc1=other"}, {u"uc1=other"_s}},
                    CookieCase{"prefixOfAnotherName", {"ab=1", "a=2", "ab=3"}, {u"ab=1"_s, u"a=2"_s}},
                    CookieCase{"severalPairsInOneHeader", {"x=1;y=2; x=3"}, {u"x=1"_s, u"y=2"_s}},
                    // Attribute words are matched as written: a lower-case "path" piece is taken for a cookie.
                    CookieCase{"lowerCaseAttributeKept", {"a=1; path=/"}, {u"a=1"_s, u"path=/"_s}},
                    CookieCase{"valueWithEquals", {"t=a=b=c"}, {u"t=a=b=c"_s}},
                    CookieCase{"noPair", {"flag", "=nameless"}, {}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(CookieHeader, EveryLineEndsWithSemicolon)
{
    CookieStore store;
    EXPECT_EQ(store.header(), QString());
    store.capture("a=1; Path=/");
    store.capture("b=2");
    // Each line gets its own trailing semicolon with no space, so two lines give a=1;b=2;.
    EXPECT_EQ(store.header(), u"a=1;b=2;"_s);
    store.clear();
    EXPECT_TRUE(store.lines().isEmpty());
}

} // namespace
