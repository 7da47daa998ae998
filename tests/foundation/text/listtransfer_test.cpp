/*
 * Tests list import and export on real files in a temporary folder. ImportList reads a GBK file
 * and appends its lines to the caller's list; ExportList writes a list as GBK with CR LF line
 * ends, adds ".txt" when needed, creates missing folders and asks through a callback before
 * replacing an existing file. Both return a ListFileResult whose ok, cancelled, caption and
 * message fields the tests check.
 */
#include "foundation/text/gbk.h"
#include "foundation/text/listtransfer.h"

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
    // A missing or unreadable file reads as empty bytes, leaving the comparison to fail in the
    // test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ListFiles : public testing::Test
{
protected:
    rs::test::TempDir m_dir;
    // Counts overwrite questions so a test can check whether ExportList asked at all.
    int m_questions = 0;
    OverwriteQuestion answer(bool yes)
    {
        // The callback checks the caption and question it is shown, then gives the fixed answer.
        return [this, yes](const QString &caption, const QString &question) {
            ++m_questions;
            EXPECT_EQ(caption, u"提示"_s);
            EXPECT_EQ(question, u"文件已存在，是否覆盖?"_s);
            return yes;
        };
    }
};

TEST_F(ListFiles, ImportAppendsGbkLinesAfterTheCurrentOnes)
{
    const QString path = m_dir.filePath(u"list.txt"_s);
    // CR LF and LF ends are both accepted, and the final break adds no empty line.
    writeBytes(path, toGbk(u"连衣裙\r\nT恤\nabc\r\n"));
    QStringList lines{u"已有"_s};
    const ListFileResult r = ImportList(path, lines);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(lines, (QStringList{u"已有"_s, u"连衣裙"_s, u"T恤"_s, u"abc"_s}));
}

TEST_F(ListFiles, ImportOfAMissingFileChangesNothing)
{
    QStringList lines{u"a"_s};
    const ListFileResult r = ImportList(m_dir.filePath(u"none.txt"_s), lines);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.caption, u"提示"_s);
    EXPECT_EQ(r.message, u"文件不存在，请重新选择！"_s);
    EXPECT_EQ(lines, QStringList{u"a"_s});
}

TEST_F(ListFiles, ExportWritesGbkWithCrLfCreatesFoldersAndAppendsTxt)
{
    // The empty entry is written as an empty line, and every line, the last included, ends with CR
    // LF.
    const ListFileResult r = ExportList(m_dir.filePath(u"a/b/words"_s), {u"连衣裙"_s, u""_s, u"T恤"_s}, answer(true));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.caption, u"提示"_s);
    EXPECT_EQ(r.message, u"导出成功！"_s);
    EXPECT_EQ(readBytes(m_dir.filePath(u"a/b/words.txt"_s)), toGbk(u"连衣裙\r\n\r\nT恤\r\n"));
    EXPECT_EQ(m_questions, 0);
}

TEST_F(ListFiles, ExportKeepsANameEndingInTxtInAnyCase)
{
    EXPECT_TRUE(ExportList(m_dir.filePath(u"WORDS.TXT"_s), {u"x"_s}, answer(true)).ok);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"WORDS.TXT"_s)));
    // A name ending in "txt" without a dot is also left alone, with no ".txt" added.
    EXPECT_TRUE(ExportList(m_dir.filePath(u"mytxt"_s), {u"x"_s}, answer(true)).ok);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"mytxt"_s)));
}

TEST_F(ListFiles, ExportAsksBeforeReplacingAndNoLeavesTheFile)
{
    const QString path = m_dir.filePath(u"w.txt"_s);
    writeBytes(path, "old\r\n");
    const ListFileResult no = ExportList(path, {u"new"_s}, answer(false));
    EXPECT_FALSE(no.ok);
    EXPECT_TRUE(no.cancelled);
    EXPECT_TRUE(no.message.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
    // The name without extension names the same existing file once ".txt" is added: asked as well.
    EXPECT_TRUE(ExportList(m_dir.filePath(u"w"_s), {u"new"_s}, answer(true)).ok);
    EXPECT_EQ(readBytes(path), QByteArray("new\r\n"));
    EXPECT_EQ(m_questions, 2);
}

TEST_F(ListFiles, ExportFailureGivesTheReasonAndTheAdvice)
{
    const QString blocker = m_dir.filePath(u"file"_s);
    writeBytes(blocker, "x");
    // The folder cannot be created because "file" is a regular file, so the export fails.
    const ListFileResult r = ExportList(blocker + u"/sub/list.txt"_s, {u"x"_s}, answer(true));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.message.startsWith(u"导出失败！原因："_s)) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(u"\r\n请重试，仍有问题请联系软件开发商！"_s));
    // The file in the way is left unchanged.
    EXPECT_EQ(readBytes(blocker), QByteArray("x"));
}

} // namespace
