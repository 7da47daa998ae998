/*
 * Checks GBK conversion both ways: a table of texts that must encode to the given bytes and decode
 * back, then cases that cannot round-trip. Characters with no GBK code, including ones outside the
 * BMP and lone surrogates, encode as '?', and broken byte sequences decode to '?' without
 * swallowing the byte after them.
 */
#include "foundation/text/gbk.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct GbkCase
{
    const char *name;
    QString text;
    // The byte literals are split where a hexadecimal escape would otherwise take in the following
    // letter.
    QByteArray gbk;
};

class GbkRoundTrip : public testing::TestWithParam<GbkCase>
{
};

TEST_P(GbkRoundTrip, EncodesAndDecodes)
{
    const GbkCase &c = GetParam();
    EXPECT_EQ(toGbk(c.text), c.gbk);
    EXPECT_EQ(fromGbk(c.gbk), c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkRoundTrip,
                         testing::Values(GbkCase{"empty", QString(), QByteArray()},
                                         GbkCase{"ascii", u"abc 123\r\n"_s, QByteArray("abc 123\r\n")},
                                         GbkCase{"chinese", u"中文"_s, QByteArray("\xD6\xD0\xCE\xC4")},
                                         GbkCase{"mixed", u"T恤a"_s,
                                                 QByteArray("T\xD0\xF4"
                                                            "a")},
                                         GbkCase{"katakana", u"ガ"_s, QByteArray("\xA5\xAC")},
                                         GbkCase{"fullwidthComma", u"，"_s, QByteArray("\xA3\xAC")}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(GbkEncode, CharactersGbkCannotHoldBecomeQuestionMarks)
{
    // U+20A9 (won sign) has no GBK code; U+1F600 is one character outside the BMP.
    EXPECT_EQ(toGbk(u"a\u20A9b"_s), QByteArray("a?b"));
    // A surrogate pair gives a single '?', not one per code unit.
    EXPECT_EQ(toGbk(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
    const QChar lone[] = {QChar(0xD800), QChar(u'z')};
    // A high surrogate without its low half is one '?' as well, and the 'z' after it is kept.
    EXPECT_EQ(toGbk(QStringView(lone, 2)), QByteArray("?z"));
}

TEST(GbkDecode, BrokenSequencesGiveQuestionMarksAndKeepTheFollowingByte)
{
    EXPECT_EQ(fromGbk(QByteArray("ab\xD6")), u"ab?"_s); // lead byte at the end
    EXPECT_EQ(fromGbk(QByteArray("\xD6"
                                 "1x")),
              u"?1x"_s); // lead byte before an ASCII digit
    // 0xFF cannot start a GBK character; it becomes '?' and the 'a' is decoded on its own.
    EXPECT_EQ(fromGbk(QByteArray("\xFF"
                                 "a")),
              u"?a"_s);
}

TEST(GbkDecode, KeepsEmbeddedNulBytes)
{
    // The byte array is built with an explicit length so the NUL stays part of the data.
    const QByteArray bytes("a\0b", 3);
    EXPECT_EQ(fromGbk(bytes), QStringView(u"a\0b", 3).toString());
    EXPECT_EQ(toGbk(QStringView(u"a\0b", 3).toString()), bytes);
}

} // namespace
