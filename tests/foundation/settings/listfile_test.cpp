#include "foundation/settings/listfile.h"

#include "support/tempdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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
    writeBytes(path, QByteArray(GetParam().bytes));
    QStringList list{u"stale"_s};
    ASSERT_TRUE(LoadList(path, list));
    EXPECT_EQ(list, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadListCases,
                         testing::Values(LoadCase{"", {}}, LoadCase{"a\r\nb\r\n", {u"a"_s, u"b"_s}},
                                         LoadCase{"a\r\nb", {u"a"_s, u"b"_s}},
                                         LoadCase{"a\nb\rc\r\n", {u"a"_s, u"b"_s, u"c"_s}},
                                         LoadCase{"\r\n\r\nx\r\n", {QString(), QString(), u"x"_s}},
                                         LoadCase{"\xc8\xf4\xc9\xbd\r\n\xb1\xea\xcc\xe2", {u"若山"_s, u"标题"_s}}));

TEST(ListFile, MissingFileGivesAnEmptyListAndCreatesNothing)
{
    test::TempDir dir;
    QStringList list{u"stale"_s};
    EXPECT_TRUE(LoadList(dir.filePath(u"none/l.txt"_s), list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(u"none"_s)).exists());
}

TEST(ListFile, UnreadableFileFailsAndEmptiesTheList)
{
    test::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"l.txt"_s));
    QStringList list{u"stale"_s};
    QString error;
    EXPECT_FALSE(LoadList(dir.filePath(u"l.txt"_s), list, &error));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ListFile, SaveWritesGbkLinesWithCrLfAndReadsBack)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"l.txt"_s);
    const QStringList lines{u"若山货源"_s, QString(), u"http://detail.1688.com/x.html"_s, u"x😀"_s};
    ASSERT_TRUE(SaveList(path, lines));
    EXPECT_EQ(readBytes(path), "\xc8\xf4\xc9\xbd\xbb\xf5\xd4\xb4\r\n\r\nhttp://detail.1688.com/x.html\r\nx?\r\n"_ba);
    QStringList back;
    ASSERT_TRUE(LoadList(path, back));
    EXPECT_EQ(back, (QStringList{u"若山货源"_s, QString(), u"http://detail.1688.com/x.html"_s, u"x?"_s}));
}

TEST(ListFile, EmptyListCreatesNoFileButEmptiesAnExistingOne)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"AddressList.txt"_s);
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
    QString error;
    EXPECT_FALSE(SaveList(dir.filePath(u"none/l.txt"_s), {u"a"_s}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
