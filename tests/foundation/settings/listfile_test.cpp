/*
 * Checks the list-file helpers: LoadList turns a file's bytes into lines and SaveList writes lines
 * back, each reporting failure through a Result that carries a non-empty reason. The parameterized
 * cases pin how line breaks and the file's encoding are split and decoded. The single tests cover
 * a missing file, a path that is a folder, a missing parent folder, and how an empty list is
 * saved. Each test works in a temporary folder of its own, so no case sees another's files.
 */
#include "foundation/settings/listfile.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// An unopenable file gives an empty array, so a missing file and an empty one compare alike; tests
// that care about existence check it separately.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper, but the failure still marks the
    // calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// bytes is written to the file as it stands; lines is what LoadList must return for it.
struct LoadCase
{
    const char *bytes;
    QStringList lines;
};

class LoadListCases : public testing::TestWithParam<LoadCase>
{
protected:
    test::TempDir m_dir;
};

TEST_P(LoadListCases, SplitIntoLines)
{
    const QString path = m_dir.filePath(u"l.txt"_s);
    // A QByteArray built from a const char* stops at the first NUL, so no case can hold a zero
    // byte.
    writeBytes(path, QByteArray(GetParam().bytes));
    const Result<QStringList> list = LoadList(path);
    ASSERT_TRUE(list.ok()) << list.error().toStdString();
    EXPECT_EQ(list.value(), GetParam().lines);
}

// An empty file gives no lines; a trailing CR LF adds no empty last line and a missing one loses
// nothing; a lone LF or a lone CR also ends a line; blank lines keep their place as null strings;
// the last case's bytes must decode to the two strings given.
INSTANTIATE_TEST_SUITE_P(Files, LoadListCases,
                         testing::Values(LoadCase{"", {}}, LoadCase{"a\r\nb\r\n", {u"a"_s, u"b"_s}},
                                         LoadCase{"a\r\nb", {u"a"_s, u"b"_s}},
                                         LoadCase{"a\nb\rc\r\n", {u"a"_s, u"b"_s, u"c"_s}},
                                         LoadCase{"\r\n\r\nx\r\n", {QString(), QString(), u"x"_s}},
                                         LoadCase{"\xc8\xf4\xc9\xbd\r\n\xb1\xea\xcc\xe2", {u"若山"_s, u"标题"_s}}));

TEST(ListFile, MissingFileGivesAnEmptyListAndCreatesNothing)
{
    test::TempDir dir;
    // The file lies in a folder that does not exist either, and loading must not create that
    // folder.
    const Result<QStringList> list = LoadList(dir.filePath(u"none/l.txt"_s));
    ASSERT_TRUE(list.ok()) << list.error().toStdString();
    EXPECT_TRUE(list.value().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(u"none"_s)).exists());
}

TEST(ListFile, UnreadableFileFailsWithTheReason)
{
    test::TempDir dir;
    // A folder at the file's path exists but cannot be read as a file, so the result must be an
    // error rather than an empty list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"l.txt"_s));
    const Result<QStringList> list = LoadList(dir.filePath(u"l.txt"_s));
    EXPECT_FALSE(list.ok());
    EXPECT_FALSE(list.error().isEmpty());
}

TEST(ListFile, SaveWritesGbkLinesWithCrLfAndReadsBack)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"l.txt"_s);
    const QStringList lines{u"若山货源"_s, QString(), u"http://detail.1688.com/x.html"_s, u"x😀"_s};
    ASSERT_TRUE(SaveList(path, lines));
    // Every line, the last one included, ends in CR LF, and the emoji becomes a single '?', so
    // that line reads back changed.
    EXPECT_EQ(readBytes(path), "\xc8\xf4\xc9\xbd\xbb\xf5\xd4\xb4\r\n\r\nhttp://detail.1688.com/x.html\r\nx?\r\n"_ba);
    const Result<QStringList> back = LoadList(path);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), (QStringList{u"若山货源"_s, QString(), u"http://detail.1688.com/x.html"_s, u"x?"_s}));
}

TEST(ListFile, EmptyListCreatesNoFileButEmptiesAnExistingOne)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"AddressList.txt"_s);
    // Saving nothing where no file exists leaves no file behind, while an existing file is emptied
    // rather than deleted.
    ASSERT_TRUE(SaveList(path, {}));
    EXPECT_FALSE(QFile::exists(path));

    writeBytes(path, "old\r\n"_ba);
    ASSERT_TRUE(SaveList(path, {}));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readBytes(path).isEmpty());
}

TEST(ListFile, SaveIntoAMissingFolderFails)
{
    test::TempDir dir;
    // SaveList makes no parent folder, so opening the file fails and the error carries a reason.
    const Result<void> saved = SaveList(dir.filePath(u"none/l.txt"_s), {u"a"_s});
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().isEmpty());
}

} // namespace
