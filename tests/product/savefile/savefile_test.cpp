/*
 * Exercises SaveFile, which opens the output file in Replace or Append mode, holds a lock on it
 * while open, and appends encoded rows so that the file only ever gains whole rows. The fixture
 * gives each test a temporary directory and a path in it. rowBytes builds a real row in UTF-16LE,
 * and writeFile sets up what an earlier run left behind. Parameterized suites cover links and
 * other users' files, torn tails that Append cuts back, files of the other layout, and writes
 * stopped by a file size limit. The limit is set in a forked child through runWithFileSizeLimit,
 * so the test process keeps its own limit, and the parent then checks the bytes on disk.
 */
#include "childprocess.h"
#include "product/parser/productrecord.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefile.h"
#include "strictreader.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Only the id-dependent fields and a description with doubled quotes are set, so rows of different
// ids differ. Rows whose ids have the same number of digits have the same byte size, which the
// size-limit tests rely on.
QByteArray rowBytes(int id, SaveFileLayout layout = SaveFileLayout::V4)
{
    ProductRecord r;
    r.RowId = id;
    r.Link = u"http://detail.example/offer/%1.html"_s.arg(id);
    r.OfferId = QString::number(id);
    r.RowTitle = u"商品 %1"_s.arg(id);
    r.Description = u"<p>\"\"quoted\"\"</p>"_s;
    ProductRowOptions options;
    options.layout = layout;
    return toUtf16Le(FormatProductRow(r, options));
}

// Creates or truncates the file and writes all bytes in one call. A failing ASSERT returns only
// from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SaveFileTest : public ::testing::Test
{
protected:
    test::TempDir m_dir;
    QString m_path = m_dir.filePath(u"货源.csv"_s);
    // The V4 header bytes, used to build the contents an earlier run would have left.
    QByteArray m_header = saveFileHeaderBytes(SaveFileLayout::V4);
};

TEST_F(SaveFileTest, ReplaceLeavesOnlyMarkAndHeaderWhateverWasThere)
{
    // For each layout, and both with no file and with a file holding two rows, Replace must leave
    // exactly the layout's header. It must also report no tail repair and a size equal to the
    // header's byte count.
    for (const auto layout : {SaveFileLayout::V4, SaveFileLayout::V5}) {
        for (const bool existed : {false, true}) {
            // Each pass starts with no file, since the previous pass left one behind.
            QFile::remove(m_path);
            if (existed)
                writeFile(m_path, m_header + rowBytes(1) + rowBytes(2));
            auto opened = SaveFile::open(m_path, SaveFileMode::Replace, layout);
            ASSERT_TRUE(opened.file) << opened.errorText.toStdString();
            EXPECT_TRUE(opened.file->tailRepairNote().isEmpty());
            EXPECT_EQ(test::fileBytes(m_path), saveFileHeaderBytes(layout));
            EXPECT_EQ(opened.file->size(), saveFileHeaderBytes(layout).size());
        }
    }
}

TEST_F(SaveFileTest, AppendKeepsTheContentAndAddsRowsAfterItWithoutASecondHeader)
{
    const QByteArray old = m_header + rowBytes(1);
    writeFile(m_path, old);
    // Opening for Append must not change any existing byte. The new rows then go right after the
    // old ones with no second header, and rowLinks lists the links of old and new rows in file
    // order.
    auto opened = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4);
    ASSERT_TRUE(opened.file) << opened.errorText.toStdString();
    EXPECT_EQ(test::fileBytes(m_path), old);
    ASSERT_EQ(opened.file->append(rowBytes(2) + rowBytes(3)), SaveFile::AppendStatus::Written);
    EXPECT_EQ(test::fileBytes(m_path), old + rowBytes(2) + rowBytes(3));
    const test::StrictFile strict = test::readStrictFile(m_path, SaveFileLayout::V4);
    EXPECT_TRUE(strict.error.isEmpty()) << strict.error.toStdString();
    EXPECT_EQ(strict.rows.size(), 3);
    EXPECT_EQ(opened.file->rowLinks(),
              QStringList({u"http://detail.example/offer/1.html"_s, u"http://detail.example/offer/2.html"_s,
                           u"http://detail.example/offer/3.html"_s}));
}

TEST_F(SaveFileTest, AppendWantsAnExistingFile)
{
    // Append does not create a missing file. It fails with ENOENT, the text carries the error
    // number 2 and its meaning, and no file appears at the path.
    auto opened = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4);
    EXPECT_FALSE(opened.file);
    EXPECT_EQ(opened.errorNumber, ENOENT);
    EXPECT_EQ(opened.errorText,
              u"打开“保存文件”失败，错误号：2（文件或文件夹不存在）！请重新下载，仍有问题请联系软件开发商！"_s);
    EXPECT_FALSE(QFile::exists(m_path));
}

TEST_F(SaveFileTest, AppendToAnEmptyFileStartsItWithTheHeader)
{
    writeFile(m_path, {});
    // An empty existing file is treated as new: Append writes the header of the run's layout and
    // nothing else.
    auto opened = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V5);
    ASSERT_TRUE(opened.file);
    EXPECT_EQ(test::fileBytes(m_path), saveFileHeaderBytes(SaveFileLayout::V5));
}

TEST_F(SaveFileTest, ALockedFileIsRefusedAndNeverTruncated)
{
    // While the first SaveFile is open, a second open in either mode fails with EWOULDBLOCK before
    // changing any byte, so Replace never truncates a locked file.
    auto first = SaveFile::open(m_path, SaveFileMode::Replace, SaveFileLayout::V4);
    ASSERT_TRUE(first.file);
    ASSERT_EQ(first.file->append(rowBytes(1)), SaveFile::AppendStatus::Written);
    const QByteArray content = test::fileBytes(m_path);

    for (const auto mode : {SaveFileMode::Replace, SaveFileMode::Append}) {
        auto second = SaveFile::open(m_path, mode, SaveFileLayout::V4);
        EXPECT_FALSE(second.file);
        EXPECT_EQ(second.errorNumber, EWOULDBLOCK);
        EXPECT_EQ(second.errorText, saveFileOpenFailedText(EWOULDBLOCK));
        EXPECT_EQ(test::fileBytes(m_path), content);
    }
    // saveFileAccessError reports the lock in its own wording, separate from the open-failure
    // text.
    EXPECT_EQ(saveFileAccessError(m_path), u"另一个程序正在使用此文件，进程无法访问。"_s);

    // Destroying the first SaveFile releases the lock, after which the access check is empty and
    // opening again succeeds.
    first.file.reset();
    EXPECT_TRUE(saveFileAccessError(m_path).isEmpty());
    auto again = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4);
    EXPECT_TRUE(again.file) << again.errorText.toStdString();
}

TEST_F(SaveFileTest, AccessErrorOfAMissingFile)
{
    // A missing file also gives a non-empty access error; its wording is not fixed by this test.
    EXPECT_FALSE(saveFileAccessError(m_path).isEmpty());
}

// A save file that is a link, or another user's file, is refused whatever the mode, and the file behind it is left
// as it was: in a shared folder, another user could otherwise point the run's writes at the victim's files.
struct ForeignCase
{
    const char *name;
    SaveFileMode mode;
    bool link; // else a file of another user
};

void PrintTo(const ForeignCase &c, std::ostream *os)
{
    *os << c.name;
}

class ForeignSaveFile : public SaveFileTest, public ::testing::WithParamInterface<ForeignCase>
{
};

TEST_P(ForeignSaveFile, IsRefusedAndLeftAsItWas)
{
    const ForeignCase &c = GetParam();
    test::TempDir elsewhere;
    const QString victim = elsewhere.filePath(u"private.txt"_s);
    const QByteArray content = m_header + rowBytes(7);
    // The save path is made a link to a file in another directory, whose content must survive the
    // refused open.
    if (c.link) {
        writeFile(victim, content);
        ASSERT_TRUE(QFile::link(victim, m_path));
    } else {
        // Handing a file to another user needs root, so without it this case is skipped, not
        // failed.
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user takes the super-user";
        writeFile(m_path, content);
        // Gives the file a user and group id other than the root user running the test.
        ASSERT_EQ(::chown(QFile::encodeName(m_path).constData(), 65534, 65534), 0);
    }
    // The bytes to compare are those of the link's target when the path is a link, and otherwise
    // those of the file itself.
    const QString target = c.link ? victim : m_path;

    const auto opened = SaveFile::open(m_path, c.mode, SaveFileLayout::V4);
    EXPECT_FALSE(opened.file);
    // The refusal text names both the reason and the path. saveFileAccessError must give the same
    // text, and a link must still be a link afterwards.
    EXPECT_TRUE(opened.errorText.contains(c.link ? u"符号链接"_s : u"其他用户"_s)) << opened.errorText.toStdString();
    EXPECT_TRUE(opened.errorText.contains(m_path)) << opened.errorText.toStdString();
    EXPECT_EQ(saveFileAccessError(m_path), opened.errorText);
    EXPECT_EQ(test::fileBytes(target), content);
    EXPECT_EQ(QFileInfo(m_path).isSymLink(), c.link);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignSaveFile,
                         ::testing::Values(ForeignCase{"LinkReplaced", SaveFileMode::Replace, true},
                                           ForeignCase{"LinkAppended", SaveFileMode::Append, true},
                                           ForeignCase{"OtherUsersReplaced", SaveFileMode::Replace, false},
                                           ForeignCase{"OtherUsersAppended", SaveFileMode::Append, false}),
                         [](const ::testing::TestParamInfo<ForeignCase> &p) { return std::string(p.param.name); });

struct TornCase
{
    const char *name;
    QByteArray content;  // what an interrupted run left
    QByteArray repaired; // what the file holds after opening for adding
    qint64 dropped;      // bytes of the interrupted line that were cut off
};

void PrintTo(const TornCase &c, std::ostream *os)
{
    *os << c.name;
}

// Returns bytes without their last n bytes.
QByteArray withoutLast(const QByteArray &bytes, int n)
{
    return bytes.left(bytes.size() - n);
}

std::vector<TornCase> tornCases()
{
    const QByteArray header = saveFileHeaderBytes(SaveFileLayout::V4);
    const QByteArray whole = header + rowBytes(1) + rowBytes(2);
    // A line counts only when it ends in tab CR LF, which is 6 bytes in UTF-16LE. Cutting 4 bytes
    // leaves the tab, and cutting 2 leaves the CR; in both cases the whole last row is dropped,
    // and dropped counts the bytes of it that remained. An odd byte count means half a code unit.
    // A file that does not yet hold the full mark and header is cut to nothing and given the
    // header, so dropped is its whole size.
    return {
        {"HalfARow", whole + rowBytes(3).left(30), whole, 30},
        {"RowWithoutItsLineEnd", withoutLast(whole, 4), header + rowBytes(1), rowBytes(2).size() - 4},
        {"CrWithoutLf", withoutLast(whole, 2), header + rowBytes(1), rowBytes(2).size() - 2},
        {"HalfACharacter", whole + "\x41"_ba, whole, 1},
        {"OddCutOfARow", whole + rowBytes(3).left(31), whole, 31},
        {"TornHeader", header.left(41), header, 41},
        {"MarkOnly", "\xFF\xFE"_ba, header, 2},
        {"HalfTheMark", "\xFF"_ba, header, 1},
    };
}

class TornTail : public SaveFileTest, public ::testing::WithParamInterface<TornCase>
{
};

TEST_P(TornTail, IsCutOffWhenAddingAndTheFileReadsStrictly)
{
    const TornCase &c = GetParam();
    writeFile(m_path, c.content);
    auto opened = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4);
    ASSERT_TRUE(opened.file) << opened.errorText.toStdString();
    EXPECT_EQ(test::fileBytes(m_path), c.repaired);
    // The note states how many bytes were dropped. It is compared with the shared text function,
    // not with a fixed string.
    EXPECT_EQ(opened.file->tailRepairNote(), saveFileTailRepairedText(c.dropped));

    ASSERT_EQ(opened.file->append(rowBytes(9)), SaveFile::AppendStatus::Written);
    const test::StrictFile strict = test::readStrictFile(m_path, SaveFileLayout::V4);
    EXPECT_TRUE(strict.error.isEmpty()) << strict.error.toStdString();
    // The row added after the repair must read strictly as the last row, which shows that nothing
    // of the torn line was left before it.
    EXPECT_EQ(test::rowLink(strict.rows.last()), u"http://detail.example/offer/9.html"_s);
}

INSTANTIATE_TEST_SUITE_P(Cases, TornTail, ::testing::ValuesIn(tornCases()),
                         [](const ::testing::TestParamInfo<TornCase> &p) { return std::string(p.param.name); });

// Rows are added only under the header of the run's layout: a file of the other layout, or of neither, is refused
// untouched, whatever its last line.
struct OtherLayoutCase
{
    const char *name;
    SaveFileLayout runLayout;
    QByteArray content;
    std::optional<SaveFileLayout> fileLayout; // the layout the refusal names for the file; none: neither
};

void PrintTo(const OtherLayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<OtherLayoutCase> otherLayoutCases()
{
    const QByteArray v4 = saveFileHeaderBytes(SaveFileLayout::V4);
    const QByteArray v5 = saveFileHeaderBytes(SaveFileLayout::V5);
    // A header of the other layout is refused even when no row or only a torn row follows it, so
    // no repair happens in such a file. A header without the mark, or lines that are not UTF-16LE,
    // belong to neither layout.
    return {
        {"V4FileInAV5Run", SaveFileLayout::V5, v4 + rowBytes(1), SaveFileLayout::V4},
        {"V5FileInAV4Run", SaveFileLayout::V4, v5 + rowBytes(1, SaveFileLayout::V5), SaveFileLayout::V5},
        {"V5HeaderOnlyInAV4Run", SaveFileLayout::V4, v5, SaveFileLayout::V5},
        {"V4FileWithATornRowInAV5Run", SaveFileLayout::V5, v4 + rowBytes(1).left(30), SaveFileLayout::V4},
        {"HeaderWithoutTheMark", SaveFileLayout::V4, v4.mid(2) + rowBytes(1), std::nullopt},
        {"ForeignFileEndingWithALine", SaveFileLayout::V4, QByteArray("n\0\r\0\n\0", 6), std::nullopt},
        {"ForeignFileWithAnUnfinishedLastLine", SaveFileLayout::V4, "name\tprice\r\nshirt\t12"_ba, std::nullopt},
    };
}

class OtherLayout : public SaveFileTest, public ::testing::WithParamInterface<OtherLayoutCase>
{
};

TEST_P(OtherLayout, IsRefusedUntouchedWhenAdding)
{
    const OtherLayoutCase &c = GetParam();
    writeFile(m_path, c.content);
    auto opened = SaveFile::open(m_path, SaveFileMode::Append, c.runLayout);
    EXPECT_FALSE(opened.file);
    // The expected text is built from the layout the file was found to have and the run's layout.
    // The bytes stay exactly as written: no header is added and no tail is cut.
    EXPECT_EQ(opened.errorText, saveFileLayoutMismatchText(c.fileLayout, c.runLayout));
    EXPECT_EQ(test::fileBytes(m_path), c.content);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherLayout, ::testing::ValuesIn(otherLayoutCases()),
                         [](const ::testing::TestParamInfo<OtherLayoutCase> &p) { return std::string(p.param.name); });

TEST(SaveFileLayoutText, NamesBothLayoutsWithTheirColumns)
{
    for (const auto current : {SaveFileLayout::V4, SaveFileLayout::V5}) {
        const auto other = current == SaveFileLayout::V5 ? SaveFileLayout::V4 : SaveFileLayout::V5;
        for (const std::optional<SaveFileLayout> file : {std::optional(other), std::optional<SaveFileLayout>()}) {
            const QString text = saveFileLayoutMismatchText(file, current);
            // Whichever layouts are involved, and whether or not the file's layout is known, the
            // text names both layouts with their header column counts and the run's current
            // version setting.
            EXPECT_TRUE(text.contains(u"淘宝助理V5.X版（表头46列）"_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"淘宝助理V4.X版（表头45列）"_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"当前的“淘宝助理版本”是"_s +
                                      (current == SaveFileLayout::V5 ? u"淘宝助理V5"_s : u"淘宝助理V4"_s)))
                << text.toStdString();
        }
    }
}

// A write that the disk refuses half way (a file size limit stands in for a full disk) or altogether: the append
// reports it and the file is as it was, whole rows only.
struct LimitCase
{
    const char *name;
    qint64 roomForRows; // in bytes after the header and one row, in halves of a row
    SaveFile::AppendStatus status;
};

void PrintTo(const LimitCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs body in a child process whose files cannot grow beyond limit bytes: a write past it fails with EFBIG, or
// is cut short at it. 90 when the limit cannot be set.
int runWithFileSizeLimit(qint64 limit, const std::function<int()> &body)
{
    // The limit is set only in the forked child, so the test process and later tests keep their
    // own limit. The lambda's captures refer to the child's copy of memory.
    return test::runInChild([&] {
        // With SIGXFSZ ignored, a write past the limit returns an error or a short count instead
        // of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are set to the same value.
        rlimit lim{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return 90;
        return body();
    });
}

TEST_F(SaveFileTest, TextsAreAppendedAsUtf16LeInTheirOrderHoweverManyThereAre)
{
    // More texts than one vectored write takes, empty ones among them, and a character outside the BMP.
    QStringList rows;
    // 2500 texts are more than one vectored write takes, so append must split them and still keep
    // their order. Every seventh text is empty and adds no bytes, and each 😀 takes two code units.
    for (int i = 0; i < 2500; ++i)
        rows.append(i % 7 == 3 ? QString() : u"行%1\t😀\r\n"_s.arg(i));
    std::vector<QStringView> texts(rows.begin(), rows.end());
    QByteArray expected = m_header;
    for (const QString &row : std::as_const(rows))
        expected += toUtf16Le(row);

    auto opened = SaveFile::open(m_path, SaveFileMode::Replace, SaveFileLayout::V4);
    ASSERT_TRUE(opened.file) << opened.errorText.toStdString();
    ASSERT_EQ(opened.file->append(texts), SaveFile::AppendStatus::Written);
    EXPECT_EQ(test::fileBytes(m_path), expected);
    EXPECT_EQ(opened.file->size(), expected.size());
    // Appending an empty batch succeeds and changes nothing.
    ASSERT_EQ(opened.file->append(std::span<const QStringView>()), SaveFile::AppendStatus::Written);
    EXPECT_EQ(test::fileBytes(m_path), expected);
}

// A batch of texts larger than one vectored write: when a later part finds no room, the parts written before it
// are taken back too.
TEST_F(SaveFileTest, TextsRefusedPartWayLeaveTheFileAsItWas)
{
    // Each row is 103 code units, or 206 bytes. The limit leaves room for 1500 of the 3000 rows,
    // so the early parts of the batch fit and a later part does not.
    const QString row = QString(100, u'货') + u"\t\r\n"_s;
    const std::vector<QStringView> texts(3000, row);
    auto opened = SaveFile::open(m_path, SaveFileMode::Replace, SaveFileLayout::V4);
    ASSERT_TRUE(opened.file);
    const QByteArray before = test::fileBytes(m_path);
    const qint64 limit = before.size() + 1500 * row.size() * 2;

    // The child uses its own copy of the open SaveFile through this pointer. The return codes 91
    // and 93 tell the parent which check failed.
    SaveFile *file = opened.file.get();
    const int code = runWithFileSizeLimit(limit, [&] {
        if (file->append(texts) != SaveFile::AppendStatus::ShortWrite)
            return 91;
        // Both the size the object reports and the bytes on disk checked in the parent must be
        // back to where they were before the call.
        return file->size() == before.size() ? 0 : 93;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::fileBytes(m_path), before);
}

class WriteRefused : public SaveFileTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(WriteRefused, LeavesTheFileAsItWas)
{
    const LimitCase &c = GetParam();
    auto opened = SaveFile::open(m_path, SaveFileMode::Replace, SaveFileLayout::V4);
    ASSERT_TRUE(opened.file);
    ASSERT_EQ(opened.file->append(rowBytes(1)), SaveFile::AppendStatus::Written);
    const QByteArray before = test::fileBytes(m_path);
    // Rows 2 and 3 have the same size. Room 0 leaves no byte past the current end, so the first
    // write fails with EFBIG. Rooms 1 and 2 leave half a row and one whole row, so the write is
    // cut short.
    const qint64 limit = before.size() + c.roomForRows * rowBytes(2).size() / 2;

    SaveFile *file = opened.file.get();
    const int code = runWithFileSizeLimit(limit, [&] {
        int error = 0;
        // Both rows go in one append, so with room for one row the first is not kept either: the
        // append keeps all or nothing.
        const auto status = file->append(rowBytes(2) + rowBytes(3), &error);
        if (status != c.status)
            return 91;
        // A failed write must report EFBIG through the out parameter; 92 marks any other error
        // number.
        if (status == SaveFile::AppendStatus::WriteFailed && error != EFBIG)
            return 92;
        return file->size() == before.size() ? 0 : 93;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::fileBytes(m_path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteRefused,
                         ::testing::Values(LimitCase{"NoRoomAtAll", 0, SaveFile::AppendStatus::WriteFailed},
                                           LimitCase{"RoomForHalfARow", 1, SaveFile::AppendStatus::ShortWrite},
                                           LimitCase{"RoomForOneRowOfTwo", 2, SaveFile::AppendStatus::ShortWrite}),
                         [](const ::testing::TestParamInfo<LimitCase> &p) { return std::string(p.param.name); });

} // namespace
} // namespace rs
