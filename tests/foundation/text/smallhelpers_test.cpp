/*
 * Pins the small text helpers with fixed literal inputs, one independent test per helper or small
 * group of helpers. Each test states the exact outputs, including the edge cases (empty, null,
 * zero, out of range) that callers depend on.
 */
#include "foundation/text/address.h"
#include "foundation/text/addresskind.h"
#include "foundation/text/elapsed.h"
#include "foundation/text/lookup.h"
#include "foundation/text/names.h"
#include "foundation/text/numedit.h"

#include <gtest/gtest.h>

#include <optional>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

TEST(NormalizeAddress, DecodesRemovesSpacesAndPrefixes)
{
    EXPECT_EQ(NormalizeAddress(u" /offer/1.html "), u"http:///offer/1.html"_s);
    EXPECT_EQ(NormalizeAddress(u"http://shop.example/ offer?a=1&amp;b=2\r\n"), u"http://shop.example/offer?a=1&b=2"_s);
    EXPECT_EQ(NormalizeAddress(u"https://a.example/"), u"http://https://a.example/"_s);
    EXPECT_EQ(NormalizeAddress(u"HTTP://a.example/"), u"http://HTTP://a.example/"_s);
    EXPECT_EQ(NormalizeAddress(u"a.example"), u"http://a.example"_s);
}

// Zero hours are left out, and zero minutes are left out when hours are shown, but seconds are
// always written.
TEST(ElapsedText, LeavesOutZeroHoursAndMinutes)
{
    const struct
    {
        int h, m, s;
        QString text;
    } cases[] = {{1, 0, 5, u"1 小时 5 秒"_s}, {1, 2, 3, u"1 小时 2 分 3 秒"_s},
                 {0, 2, 0, u"2 分 0 秒"_s},   {0, 0, 7, u"7 秒"_s},
                 {0, 0, 0, u"0 秒"_s},        {23, 59, 59, u"23 小时 59 分 59 秒"_s}};
    for (const auto &c : cases) {
        EXPECT_EQ(ElapsedText(QTime(c.h, c.m, c.s)), c.text);
        // Adding 999 ms must not change the text, so milliseconds are cut off, not rounded.
        EXPECT_EQ(ElapsedText(qint64((c.h * 3600 + c.m * 60 + c.s) * 1000 + 999)), c.text);
    }
    // 25 × 3600 × 1000 + 1000 ms is 25 h 0 min 1 s; only the hours beyond a full day remain.
    EXPECT_EQ(ElapsedText(qint64(25 * 3600 * 1000 + 1000)), u"1 小时 1 秒"_s); // whole days are not shown
}

TEST(UniqueName, IsThirtyTwoLowerCaseHexDigitsAndNew)
{
    const QString a = UniqueName();
    EXPECT_EQ(a.size(), 32);
    for (const QChar c : a)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << a.toStdString();
    // Two calls in a row must differ.
    EXPECT_NE(a, UniqueName());
}

TEST(BadNameChars, NineForbiddenCharacters)
{
    for (const QChar c : u"\\/*?\":<>|"_s) {
        EXPECT_TRUE(HasBadNameChar(u"a"_s + c + u"b"_s)) << int(c.unicode());
    }
    // Spaces, brackets, parentheses and CJK characters are allowed.
    EXPECT_FALSE(HasBadNameChar(u"连衣裙 (2) [新].jpg"));
    EXPECT_EQ(RemoveBadNameChars(u"a\\b/c*d?e\"f:g<h>i|j"), u"abcdefghij"_s);
}

// A valid path starts with '/'. Doubled or trailing slashes pass, but any segment holding a
// forbidden name character fails. Because backslash and colon are forbidden, drive-letter paths
// fail, and a null string is invalid.
TEST(IsValidFolderPath, AbsoluteNativePathsWithGoodNames)
{
    const struct
    {
        QString path;
        bool valid;
    } cases[] = {{u"/"_s, true},
                 {u"/home/user/图片"_s, true},
                 {u"/home/user/图片/"_s, true},
                 {u"/a//b"_s, true},
                 {u"/home/us*er"_s, false},
                 {u"/home/user/a*"_s, false},
                 {u"/home/a\\b"_s, false},
                 {u"/home/a:b"_s, false},
                 {u"home/user"_s, false},
                 {u"C:\\pictures"_s, false},
                 {QString(), false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsValidFolderPath(c.path), c.valid) << c.path.toStdString();
}

TEST(Lookup, ContainsAnyIndexOfExactInArray)
{
    const QStringList list{u""_s, u"红色"_s, u"L"_s};
    EXPECT_TRUE(ContainsAny(u"大红色连衣裙", list));
    // ContainsAny is a case-sensitive substring test.
    EXPECT_FALSE(ContainsAny(u"蓝色 l", list)); // exact, and the empty entry never matches
    EXPECT_FALSE(ContainsAny(u"x", {}));
    EXPECT_EQ(IndexOfExact(u"L", list), 2);
    // IndexOfExact compares whole strings, so a prefix of an entry gives -1.
    EXPECT_EQ(IndexOfExact(u"红", list), -1);
    EXPECT_TRUE(InArray(u"红色", list));
    EXPECT_FALSE(InArray(u"l", {u"L", u"M"}));
    EXPECT_TRUE(InArray(u"M", {u"L", u"M"}));
}

TEST(OneLineRules, YesFlagPercentBracketsAndAddressKindNames)
{
    EXPECT_TRUE(isYes(u"Y"));
    // isYes accepts only the single upper-case "Y".
    EXPECT_FALSE(isYes(u"y"));
    EXPECT_FALSE(isYes(u"Yes"));
    // Only the form with full-width brackets is removed; the ASCII form stays.
    EXPECT_EQ(removeFullWidthPercent(u"棉（%）95（%）"), u"棉95"_s);
    EXPECT_EQ(removeFullWidthPercent(u"棉(%)"), u"棉(%)"_s);
    EXPECT_EQ(AddressKindName(AddressKind::SearchResult), u"阿里巴巴搜索结果"_s);
    for (const AddressKind kind : {AddressKind::SingleProduct, AddressKind::OfferList, AddressKind::Shop})
        EXPECT_EQ(AddressKindName(kind), u"店铺地址"_s);
    // The numeric values of AddressKind are pinned, so reordering or renumbering the enum fails
    // here.
    EXPECT_EQ(static_cast<int>(AddressKind::SingleProduct), 7);
    EXPECT_EQ(static_cast<int>(AddressKind::OfferList), 1);
    EXPECT_EQ(static_cast<int>(AddressKind::SearchResult), 4);
    EXPECT_EQ(static_cast<int>(AddressKind::Shop), 2);
}

// NumEditCheckChange(text, default, maximum) works as follows. Empty text returns the default as
// text. A number above the maximum returns the maximum as text; a leading ￥ is skipped when
// reading it. Anything else gives nullopt, including text that is no number.
TEST(NumEditCheckChange, DefaultWhenEmptyMaximumWhenAbove)
{
    const struct
    {
        QString text;
        std::optional<QString> result;
    } cases[] = {{QString(), u"5"_s},
                 {u"12"_s, std::nullopt},
                 {u"100"_s, std::nullopt},
                 {u"100.5"_s, u"100"_s},
                 {u"￥250"_s, u"100"_s},
                 {u"￥50"_s, std::nullopt},
                 {u"-999"_s, std::nullopt}, // the minimum is not
                                            // enforced here
                 {u"abc"_s, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(NumEditCheckChange(c.text, 5, 100), c.result) << c.text.toStdString();
    EXPECT_EQ(NumEditCheckChange(u"", 0.5, 1.25), u"0.5"_s);
    // 9 exceeds 1.25, so the maximum comes back written with its fraction.
    EXPECT_EQ(NumEditCheckChange(u"9", 0.5, 1.25), u"1.25"_s);
}

} // namespace
