// Names taken from pages (titles, picture addresses) as folder and file names: whatever the page holds, the name
// stays one name inside its folder and the file system can create it.

#include "media/descpictures.h"
#include "media/picturestore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// name labels the case in test output through PrintTo below, so a text of a hundred thousand
// characters is never printed.
struct NameCase
{
    const char *name;
    QString text;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostileName : public testing::TestWithParam<NameCase>
{
};

// Whatever the input, safeName must give one path component. It holds no slash, is neither "." nor
// "..", fits MaxNameBytes in the file-system encoding, and has no character below 0x20. A
// non-empty result must then work as a folder and as a picture file name.
TEST_P(HostileName, BecomesACreatableNameInsideItsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.filePath(u"base"_s);
    ASSERT_TRUE(QDir().mkpath(base));

    const QString name = safeName(GetParam().text);
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_NE(name, u"."_s);
    EXPECT_NE(name, u".."_s);
    EXPECT_LE(QFile::encodeName(name).size(), MaxNameBytes);
    for (const QChar c : name)
        EXPECT_GE(c.unicode(), 0x20) << "control character in " << name.toStdString();
    if (name.isEmpty())
        return; // the callers then generate a name

    // Used as a folder, and as a picture with the number and extension the steps add.
    const QString folder = base + u'/' + name;
    ASSERT_TRUE(QDir().mkpath(folder)) << name.toStdString();
    // Equal canonical paths prove the folder lies directly under base and did not resolve anywhere
    // else.
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(base).canonicalPath() + u'/' + name);
    PictureStore store;
    // Always numbering with 99999 adds "_99999" before the extension, the longest suffix this test
    // puts on the name.
    const ReservedFile file = store.reserve(folder, name, u".jpeg"_s, PictureNumbering::Always, 99999);
    EXPECT_TRUE(file.created) << file.path.toStdString();
    EXPECT_TRUE(QFile::exists(folder + u'/' + name + u"_99999.jpeg"_s));
}

// Seven of the inputs reach the length limits. EncodedClimb keeps its percent signs, so it is not
// decoded into a path. HundredThousandChinese is 100002 characters. 61 three-byte characters make
// 183 bytes, just past the 180 that 60 of them fill. 100 four-byte characters make 400 bytes in
// 200 UTF-16 units.
INSTANTIATE_TEST_SUITE_P(Cases, HostileName,
                         testing::Values(NameCase{"Dots", u".."_s}, NameCase{"Slash", u"/"_s},
                                         NameCase{"ClimbingPath", u"../../x"_s},
                                         NameCase{"EncodedClimb", u"..%2F..%2Fescape"_s},
                                         NameCase{"ControlCharacters", u"a\x01"
                                                                       u"b\x1f"
                                                                       u"c\x7f"
                                                                       u"\n\r\t"_s},
                                         NameCase{"HundredThousandChinese", u"长标题"_s.repeated(33334)},
                                         NameCase{"ChineseJustOverTheByteLimit", u"货"_s.repeated(61)},
                                         NameCase{"FourByteCharacters", u"\U0001F600"_s.repeated(100)},
                                         NameCase{"LatinAtTheCharacterLimit", QString(300, u'x')}));

TEST(HostileNameLength, ChineseTitlesAreCutByBytesOnACharacterBoundary)
{
    // 300 characters of three bytes, 900 bytes in all, are cut to 60 characters, 180 bytes, ending
    // after a whole "长标题".
    const QString name = safeName(u"长标题"_s.repeated(100));
    EXPECT_EQ(QFile::encodeName(name).size(), 180); // sixty characters of three bytes
    EXPECT_EQ(name, u"长标题"_s.repeated(20));
    // "a" plus 44 emoji makes 1 + 176 = 177 bytes; a 45th would make 181, past the limit. The cut
    // falls between surrogate pairs and never after a lone high surrogate.
    const QString emoji = safeName(u"a"_s + u"\U0001F600"_s.repeated(100));
    EXPECT_FALSE(emoji.back().isHighSurrogate());
    EXPECT_EQ(QFile::encodeName(emoji).size(), 1 + 4 * 44);
}

// The next character of `text` after its first `at` code units, with its low surrogate when it has one.
QString characterAt(const QString &text, qsizetype at)
{
    // A high surrogate at the end of text has no partner, so it counts alone; at must be below
    // text.size(), which the caller's assertion ensures.
    const qsizetype width = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return text.mid(at, width);
}

// For each mix of widths, the result must be a prefix of the text that fits, and adding the next
// character must overflow. This shows the cut comes after the last character that fits, not
// earlier.
TEST(HostileNameLength, EveryWidthIsCutAfterTheLastCharacterThatFits)
{
    struct Case
    {
        const char *name;
        QString text;
    };
    const QString lone = QString(QChar(0xD800));
    // The surrogate cases put a lone high surrogate after 59 characters of 长, 177 bytes, followed
    // either by more 长 or by ASCII letters.
    for (const Case &c :
         {Case{"two-byte", u"é"_s.repeated(100)}, Case{"odd start", u"a"_s + u"é"_s.repeated(100)},
          Case{"mixed", u"a长é😀"_s.repeated(30)}, Case{"unpaired surrogate", u"长"_s.repeated(59) + lone + u"长长"_s},
          Case{"high surrogate before a letter", u"长"_s.repeated(59) + lone + u"ab"_s}}) {
        SCOPED_TRACE(c.name);
        const QString name = safeName(c.text);
        ASSERT_TRUE(c.text.startsWith(name));
        EXPECT_LE(QFile::encodeName(name).size(), MaxNameBytes);
        ASSERT_LT(name.size(), c.text.size());
        const QString next = characterAt(c.text, name.size());
        EXPECT_GT(QFile::encodeName(name + next).size(), MaxNameBytes) << "cut short at " << name.size();
    }
}

} // namespace
