/*
 * Tests IniFile, which parses an ini text held as bytes and edits it line by line. value finds a
 * key under a section, setValue changes one line or adds one, remove drops one line, content
 * returns the bytes, and load and save move them to and from a file. Tables of cases check how
 * names are matched and that an edit leaves every other byte unchanged.
 */
#include "foundation/settings/inifile.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// Names are matched without ASCII case and without blanks at their ends, in both directions: the file may carry
// the odd spelling, or the program may ask with it.
struct NameCase
{
    const char *file;
    const char *section;
    const char *key;
    const char *expected;
};

// Besides spelling, the cases show these rules. Blanks around the equals sign and the value are
// dropped. A repeated key or section gives its first occurrence. Only the first equals sign splits
// the line. An empty value is found as an empty text.
const NameCase NameCases[] = {
    {"[WELCOME]\r\nWelcomeNotice=0\r\n", "WELCOME", "WelcomeNotice ", "0"},
    {"[WELCOME]\r\nWelcomeNotice =0\r\n", "WELCOME", "WelcomeNotice", "0"},
    {"[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=1\r\n", "RENAMEBABYTITLE", " BabyTitleCharReplace", "1"},
    {"[SALEIMAGEFAI]\r\nSimage1Sel=0\r\n", "SALEIMAGEFAI", "SImage1Sel", "0"},
    {"[updateinfo]\r\n  DBListThreadNum  =  7  \r\n", "UPDATEINFO", "DBListThreadNum", "7"},
    {"  [ SALENUMBER ]  \nSaleNumber=12\n", "SALENUMBER", "SaleNumber ", "12"},
    {"[A]\r\nkey=first\r\nKEY=second\r\n", "a", "key", "first"},
    {"[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "1"},
    {"[A]\r\nk=x=y\r\n", "A", "k", "x=y"},
    {"[A]\r\nk=\r\n", "A", "k", ""},
};

class IniNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(IniNames, AddressTheSameEntry)
{
    const NameCase &c = GetParam();
    // Built straight from bytes, without a file.
    const IniFile ini{QByteArrayView(c.file)};
    const std::optional<QByteArray> found = ini.value(c.section, c.key);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, QByteArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Spellings, IniNames, testing::ValuesIn(NameCases));

TEST(IniFile, OddSpellingWrittenOverTheExistingLine)
{
    // The existing line, leading blank included, is found and rewritten whole in the caller's
    // spelling, without the blank.
    IniFile ini{QByteArrayView("[RENAMEBABYTITLE]\r\n BabyTitleCharReplace=0\r\n")};
    ini.setValue("RENAMEBABYTITLE", "BabyTITLECharReplace", "1");
    EXPECT_EQ(ini.content(), "[RENAMEBABYTITLE]\r\nBabyTITLECharReplace=1\r\n"_ba);
}

TEST(IniFile, LinesThatAreNoKeysAreIgnored)
{
    // A key before any section, a comment line, a line with no equals sign and an empty key are
    // all skipped. Empty section and key names find nothing.
    const IniFile ini{QByteArrayView("k=outside\r\n[A]\r\n;k=comment\r\nno equals sign\r\n=nokey\r\n")};
    EXPECT_FALSE(ini.value("A", "k"));
    EXPECT_FALSE(ini.value("", "k"));
    EXPECT_FALSE(ini.value("A", ""));
}

TEST(IniFile, BinaryGarbageParsesWithoutHarm)
{
    QByteArray garbage;
    // 4096 bytes from a fixed formula, so every run parses the same input.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) & 0xff);
    IniFile ini{QByteArrayView(garbage)};
    // Parsing alone changes nothing: content gives back the input byte for byte.
    EXPECT_EQ(ini.content(), garbage);
    ini.setValue("UPDATEINFO", "DBThreadNum", "3");
    // The written value is found again after the edited bytes are parsed afresh.
    EXPECT_EQ(IniFile(QByteArrayView(ini.content())).value("UPDATEINFO", "DBThreadNum"), "3"_ba);
}

// A write touches only the line of its key: other keys, comments, blank lines, unknown sections, odd line endings
// and a missing final line ending all stay byte for byte.
struct EditCase
{
    const char *name;
    const char *before;
    const char *section;
    const char *key;
    const char *value;
    const char *after;
};

// A new key goes after the last key line of its section, before blank lines and comments. A new
// section follows the file's own line ending, and CRLF is used when there is none to copy. CR and
// LF inside a value each become a blank, so the value cannot start a new line or section.
const EditCase EditCases[] = {
    {"replaces in place", "; note\r\n[A]\r\nx = 1 \r\nk=old\r\n[B]\r\nk=b\r\n", "a", "K", "new",
     "; note\r\n[A]\r\nx = 1 \r\nK=new\r\n[B]\r\nk=b\r\n"},
    {"keeps a lone LF ending", "[A]\nk=old\n[Z]\r\n", "A", "k", "v", "[A]\nk=v\n[Z]\r\n"},
    {"new key after the last key line", "[A]\r\nx=1\r\n\r\n; tail\r\n[B]\r\n", "A", "k", "2",
     "[A]\r\nx=1\r\nk=2\r\n\r\n; tail\r\n[B]\r\n"},
    {"new key in an empty section", "[A]\r\n[B]\r\n", "A", "k", "2", "[A]\r\nk=2\r\n[B]\r\n"},
    {"new section at the end", "[A]\r\nx=1", "B", "k", "2", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n"},
    {"new section follows the file's line ending", "[A]\nx=1\n", "B", "k", "2", "[A]\nx=1\n[B]\nk=2\n"},
    {"new key in a last section without final ending", "[A]\r\nx=1", "A", "k", "2", "[A]\r\nx=1\r\nk=2\r\n"},
    {"empty file", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
    {"line breaks in a value stay on its line", "[A]\r\n", "A", "k", "a\r\n[B]\nb=1", "[A]\r\nk=a  [B] b=1\r\n"},
};

class IniEdits : public testing::TestWithParam<EditCase>
{
};

TEST_P(IniEdits, ChangeOnlyTheirKey)
{
    const EditCase &c = GetParam();
    IniFile ini{QByteArrayView(c.before)};
    ini.setValue(c.section, c.key, c.value);
    EXPECT_EQ(ini.content(), QByteArray(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniEdits, testing::ValuesIn(EditCases),
                         [](const testing::TestParamInfo<EditCase> &param) {
                             // gtest names allow only letters, digits and underscores, so every
                             // other character becomes an underscore.
                             std::string name = param.param.name;
                             for (char &ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(IniFile, RemoveTakesOnlyTheKeyLine)
{
    // remove matches names the same way value does. The second call finds nothing and returns
    // false.
    IniFile ini{QByteArrayView("[P]\r\nPUser=u\r\nPPassW=secret\r\n; c\r\n")};
    EXPECT_TRUE(ini.remove("p", "ppassw"));
    EXPECT_FALSE(ini.remove("P", "PPassW"));
    EXPECT_EQ(ini.content(), "[P]\r\nPUser=u\r\n; c\r\n"_ba);
    // After the removal, the new key goes after the remaining key line and before the comment.
    ini.setValue("P", "Next", "1");
    EXPECT_EQ(ini.content(), "[P]\r\nPUser=u\r\nNext=1\r\n; c\r\n"_ba);
}

TEST(IniFile, LoadAndSave)
{
    test::TempDir dir;
    // A missing file loads as an empty ini, not as an error.
    const Result<IniFile> missing = IniFile::load(dir.filePath(u"none.ini"_s));
    ASSERT_TRUE(missing.ok()) << missing.error().toStdString();
    EXPECT_TRUE(missing.value().content().isEmpty());

    // A folder in place of the file cannot be read.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.ini"_s));
    const Result<IniFile> folder = IniFile::load(dir.filePath(u"folder.ini"_s));
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.error().isEmpty());

    // Bytes outside ASCII survive save and load unchanged.
    IniFile ini{QByteArrayView("[A]\r\nk=\xc8\xf4\xc9\xbd\r\n")};
    const Result<void> saved = ini.save(dir.filePath(u"s.ini"_s));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    const Result<IniFile> back = IniFile::load(dir.filePath(u"s.ini"_s));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value().value("A", "k"), "\xc8\xf4\xc9\xbd"_ba);
    // Saving into a folder that does not exist fails with an error text, since save does not make
    // the folder.
    const Result<void> unsaved = ini.save(dir.filePath(u"missing/s.ini"_s));
    EXPECT_FALSE(unsaved.ok());
    EXPECT_FALSE(unsaved.error().isEmpty());
}

} // namespace
