/*
 * Tests SaveFileWriter, which accepts rows from many threads, writes them in batches to an open
 * SaveFile on threads it starts, and reports the ids of each written batch in file order through a
 * handler. Rows are PendingRow values built by pendingRow, whose link carries the id, so fileIds
 * can read the order back from the file. A run calls start, adds rows with append until
 * closeInput, and then wait lets the buffered rows drain. Afterwards writerOk, writerError,
 * writtenRowCount and unwrittenRows describe the outcome. The disk-full and kill tests run the
 * writer in a forked child and send results back over a pipe.
 */
#include "childprocess.h"
#include "product/parser/productrecord.h"
#include "product/savefile/productrow.h"
#include "product/savefile/savefilewriter.h"
#include "strictreader.h"
#include "support/seed.h"
#include "support/tempdir.h"

#include <QDataStream>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace rs {
namespace {

QString linkOf(qint64 id)
{
    return u"http://detail.example/offer/%1.html"_s.arg(id);
}

qint64 idOf(const QString &link)
{
    // The inverse of linkOf: it takes the last path part up to its first dot, so
    // …/offer/1000003.html gives 1000003. A link in any other shape gives 0 from toLongLong.
    return link.section(u'/', -1).section(u'.', 0, 0).toLongLong();
}

// descriptionSize sets the length of the row. Each of its characters is one UTF-16 unit, two bytes
// on disk. The text is formatted with default options.
PendingRow pendingRow(qint64 id, int descriptionSize = 40)
{
    ProductRecord r;
    r.RowId = id;
    r.Link = linkOf(id);
    r.OfferId = QString::number(id);
    r.RowTitle = u"商品 %1"_s.arg(id);
    r.Description = QString(descriptionSize, u'描');
    return {id, FormatProductRow(r, ProductRowOptions{})};
}

// Expects rows from the strict reader, whose empty last field rowLink steps over to reach the
// link.
QList<qint64> fileIds(const test::StrictFile &f)
{
    QList<qint64> ids;
    for (const QStringList &row : f.rows)
        ids.append(idOf(test::rowLink(row)));
    return ids;
}

template <typename Predicate> bool waitFor(Predicate done)
{
    // Polls every 5 ms for at most about 5 s, then returns a final check, so a condition met after
    // the last poll still counts.
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(5ms);
    return done();
}

class WriterTest : public ::testing::Test
{
protected:
    std::unique_ptr<SaveFile> openFile(SaveFileMode mode = SaveFileMode::Replace)
    {
        auto opened = SaveFile::open(m_path, mode, SaveFileLayout::V4);
        // EXPECT rather than ASSERT, because this function returns a value. A failed open gives a
        // null pointer, which the child test checks.
        EXPECT_TRUE(opened.file) << opened.errorText.toStdString();
        return std::move(opened.file);
    }
    SaveFileWriter::Handlers recordingHandlers()
    {
        // Appends under m_mutex because the writer calls this from its own thread while the test
        // may read m_reported. The other handler is left empty.
        return {[this](const QList<qint64> &ids) {
                    std::lock_guard lock(m_mutex);
                    m_reported.append(ids);
                },
                {}};
    }

    test::TempDir m_dir;
    QString m_path = m_dir.filePath(u"out.csv"_s);
    std::mutex m_mutex;
    QList<qint64> m_reported;
    RunGate m_gate;
    // Built from m_gate, which works only because m_gate is declared above it and members are
    // constructed in declaration order.
    RunThreads m_threads{m_gate};
};

TEST_F(WriterTest, RowsOfManyWorkersLandWholeOnceEachAndAreReportedInFileOrder)
{
    // Four workers each add 200 rows whose descriptions grow by 7 characters. The ids w*1000+i are
    // unique, so the file must hold 800 distinct ids. Workers may interleave freely, but the
    // reported order must equal the file order.
    SaveFileWriter writer(openFile(), recordingHandlers(), 5ms);
    writer.start(m_threads);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&writer, w] {
            for (int i = 0; i < 200; ++i) {
                // A failing ASSERT here ends only this worker's lambda.
                ASSERT_TRUE(writer.append(pendingRow(w * 1000 + i, i * 7)));
                if (i % 50 == 0)
                    std::this_thread::sleep_for(2ms);
            }
        });
    }
    for (auto &t : workers)
        t.join();
    // closeInput, then wait, lets the writer write everything still buffered before the file is
    // read.
    writer.closeInput();
    writer.wait();

    const test::StrictFile f = test::readStrictFile(m_path, SaveFileLayout::V4);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    const QList<qint64> inFile = fileIds(f);
    EXPECT_EQ(inFile.size(), 800);
    EXPECT_EQ(QSet<qint64>(inFile.begin(), inFile.end()).size(), 800);
    EXPECT_EQ(m_reported, inFile);
    EXPECT_TRUE(writer.writerOk());
    EXPECT_EQ(writer.writtenRowCount(), 800);
    EXPECT_TRUE(writer.unwrittenRows().isEmpty());
}

TEST_F(WriterTest, RowsStillBufferedAtAStopAreWrittenNotDropped)
{
    // With a one-hour interval, no batch drains before the stop.
    SaveFileWriter writer(openFile(), recordingHandlers(), 1h);
    writer.start(m_threads);
    for (qint64 id : {1, 2, 3})
        ASSERT_TRUE(writer.append(pendingRow(id)));
    EXPECT_TRUE(m_reported.isEmpty()); // nothing drained yet: the writer waits for its interval

    writer.closeInput(); // what a stop does
    writer.wait();
    EXPECT_EQ(m_reported, QList<qint64>({1, 2, 3}));
    EXPECT_EQ(fileIds(test::readStrictFile(m_path, SaveFileLayout::V4)), QList<qint64>({1, 2, 3}));

    // After closeInput, append refuses the row with a non-empty error instead of queuing it.
    const Result<void> late = writer.append(pendingRow(4));
    EXPECT_FALSE(late.ok());
    EXPECT_FALSE(late.error().isEmpty());
}

TEST_F(WriterTest, TheFileIsLockedWhileTheWriterRunsAndFreeAfterwards)
{
    SaveFileWriter writer(openFile(), recordingHandlers(), 5ms);
    writer.start(m_threads);
    // The writer's SaveFile keeps the lock while the writer runs, and the lock is released once
    // wait returns.
    EXPECT_FALSE(SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4).file);
    writer.closeInput();
    writer.wait();
    EXPECT_TRUE(SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4).file);
}

// What the rows of a batch name (the pictures) is made durable before the batch is written: the step runs while
// the file does not hold the batch yet, and a failed step fails the batch like a failed write.
struct DurableCase
{
    const char *name;
    bool durable;
};

void PrintTo(const DurableCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriterDurability : public WriterTest, public ::testing::WithParamInterface<DurableCase>
{
};

TEST_P(WriterDurability, RunsBeforeEveryBatchIsWritten)
{
    const DurableCase &c = GetParam();
    QList<qint64> sizesSeen;
    SaveFileWriter::Handlers handlers = recordingHandlers();
    // Records the file size at each call and returns the case's result. With the one-hour interval
    // there is one batch, so one call, made while the file holds only the header.
    handlers.beforeWrite = [&] {
        sizesSeen.append(QFileInfo(m_path).size());
        return c.durable;
    };
    std::unique_ptr<SaveFile> file = openFile();
    const qint64 headerSize = file->size();
    SaveFileWriter writer(std::move(file), std::move(handlers), 1h);
    writer.start(m_threads);
    for (qint64 id : {1, 2, 3})
        ASSERT_TRUE(writer.append(pendingRow(id)));
    writer.closeInput();
    writer.wait();

    EXPECT_EQ(sizesSeen, QList<qint64>{headerSize});
    const QList<qint64> inFile = fileIds(test::readStrictFile(m_path, SaveFileLayout::V4));
    QList<qint64> unwritten;
    for (const PendingRow &row : writer.unwrittenRows())
        unwritten.append(row.RowId);
    // A false return fails the batch as a failed write would: no row is written or reported, all
    // three come back as unwritten, and writerError is the write-failed text.
    if (c.durable) {
        EXPECT_EQ(inFile, QList<qint64>({1, 2, 3}));
        EXPECT_EQ(m_reported, QList<qint64>({1, 2, 3}));
        EXPECT_TRUE(writer.writerOk());
    } else {
        EXPECT_TRUE(inFile.isEmpty());
        EXPECT_TRUE(m_reported.isEmpty());
        EXPECT_EQ(unwritten, QList<qint64>({1, 2, 3}));
        EXPECT_EQ(writer.writerError(), saveFileWriteFailedText());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterDurability,
                         ::testing::Values(DurableCase{"Durable", true}, DurableCase{"SyncFailed", false}),
                         [](const ::testing::TestParamInfo<DurableCase> &p) { return std::string(p.param.name); });

// A writer whose disk fills up: the file keeps the whole rows written before, the rows of the failed write and
// those after it come back as unwritten, and later rows are refused with the writer's error.
struct FailCase
{
    const char *name;
    int halfRowsOfRoom; // room left after two rows, in halves of a row
    bool shortWrite;
};

void PrintTo(const FailCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriterFailure : public WriterTest, public ::testing::WithParamInterface<FailCase>
{
};

TEST_P(WriterFailure, KeepsItsRowsAndReportsTheText)
{
    const FailCase &c = GetParam();
    int fds[2];
    // Results come back over a pipe, because the child's memory and gtest state are lost when it
    // exits.
    ASSERT_EQ(::pipe(fds), 0);
    const int code = test::runInChild([&]() -> int {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        auto file = openFile();
        if (!file)
            return 80;
        // Rows 1 to 5 are the same size because their ids have one digit. The limit leaves room
        // for exactly two rows plus the case's half rows.
        const qint64 rowSize = pendingRow(1).Text.size() * 2;
        const qint64 limit = file->size() + 2 * rowSize + c.halfRowsOfRoom * rowSize / 2;
        rlimit lim{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return 81;
        SaveFileWriter writer(std::move(file), recordingHandlers(), 5ms);
        writer.start(m_threads);
        for (qint64 id : {1, 2})
            if (!writer.append(pendingRow(id)))
                return 85;
        // Waiting until both rows are written makes sure rows 3 and 4 fall into a later batch.
        if (!waitFor([&] { return writer.writtenRowCount() == 2; }))
            return 82;
        for (qint64 id : {3, 4})
            static_cast<void>(writer.append(pendingRow(id))); // the failing write may already refuse the second
        if (!waitFor([&] { return !writer.writerOk(); }))
            return 83;
        // Once the writer has failed, a new row must be refused with the writer's own error text.
        const Result<void> late = writer.append(pendingRow(5));
        const QString refused = late.error();
        const bool accepted = late.ok();
        writer.closeInput();
        writer.wait();

        QList<qint64> unwritten;
        for (const PendingRow &row : writer.unwrittenRows())
            unwritten.append(row.RowId);
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        // The parent reads these values back in the same order.
        s << writer.writerError() << refused << accepted << m_reported << unwritten;
        return ::write(fds[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 84;
    });
    ::close(fds[1]);
    // Both the parent and the child closed their copies of the write end, so readAll stops once
    // the child exits.
    const QByteArray data = test::readAll(fds[0]);
    ::close(fds[0]);
    ASSERT_EQ(code, 0);

    QDataStream s(data);
    QString error, refused;
    bool accepted = true;
    QList<qint64> reported, unwritten;
    s >> error >> refused >> accepted >> reported >> unwritten;

    // Half a row of room gives a short write and the size-mismatch text. No room gives EFBIG and
    // the file-too-large text.
    EXPECT_EQ(error, c.shortWrite
                         ? u"写入“保存文件”大小不符！请重新下载，仍有问题请联系软件开发商！"_s
                         : u"写入“保存文件”失败（文件超过了允许的大小）！请重新下载，仍有问题请联系软件开发商！"_s);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(refused, error);
    EXPECT_EQ(reported, QList<qint64>({1, 2}));
    EXPECT_EQ(unwritten, QList<qint64>({3, 4}));

    // Only rows 1 and 2 read back, strictly, so any part of row 3 written before the limit was
    // taken back.
    const test::StrictFile f = test::readStrictFile(m_path, SaveFileLayout::V4);
    EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(fileIds(f), QList<qint64>({1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterFailure,
                         ::testing::Values(FailCase{"DiskFullAtARowBoundary", 0, false},
                                           FailCase{"DiskFullInsideARow", 1, true}),
                         [](const ::testing::TestParamInfo<FailCase> &p) { return std::string(p.param.name); });

// A run killed at random moments, several times over the same file (each later run adds to it): afterwards the
// file holds whole rows only, every row reported as written is in it, in the order reported, and the only rows in
// it that were not reported are the last ones of the killed run (on the disk, the kill came before the report).
// Opening the file for the next run cuts off a row that the kill tore.
TEST_F(WriterTest, KilledRunsLeaveWholeRowsAndEveryReportedRowInTheFile)
{
    // The kill moments are drawn from the test seed, so a failing run can be repeated.
    QRandomGenerator moments(test::testSeed(20261213));
    QList<qint64> before;
    for (int round = 0; round < 6; ++round) {
        // Each round's ids start a million apart, so the rows of one round can be told from those
        // of the others.
        const qint64 firstId = 1 + round * 1000000;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Flushing stdio before fork keeps buffered output from being written twice.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        // The child appends rows without end until it is killed. The report handler writes each
        // batch's ids to the pipe as raw qint64 values.
        if (pid == 0) {
            ::close(fds[0]);
            auto opened =
                SaveFile::open(m_path, round == 0 ? SaveFileMode::Replace : SaveFileMode::Append, SaveFileLayout::V4);
            if (!opened.file)
                ::_exit(3);
            const int out = fds[1];
            SaveFileWriter writer(std::move(opened.file),
                                  {[out](const QList<qint64> &ids) {
                                       (void)!::write(out, ids.constData(), size_t(ids.size()) * sizeof(qint64));
                                   },
                                   {}},
                                  10ms);
            writer.start(m_threads);
            QRandomGenerator random(quint32(round + 1));
            for (qint64 id = firstId;; ++id) {
                // Some large rows, so that a kill can land inside a write.
                static_cast<void>(
                    writer.append(pendingRow(id, random.bounded(16) == 0 ? 50000 : random.bounded(2000))));
                if (id % 5 == 0)
                    std::this_thread::sleep_for(1ms);
            }
        }
        ::close(fds[1]);
        // The kill comes 30 to 299 ms after the fork, since the upper bound of bounded is
        // exclusive.
        std::this_thread::sleep_for(std::chrono::milliseconds(moments.bounded(30, 300)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
        const QByteArray data = test::readAll(fds[0]);
        ::close(fds[0]);
        // Only whole ids are kept: the integer division drops an id whose write the kill cut
        // short.
        QList<qint64> reported(data.size() / qsizetype(sizeof(qint64)));
        std::memcpy(reported.data(), data.constData(), size_t(reported.size()) * sizeof(qint64));

        // What the next run sees when it opens the file to add to it.
        auto reopened = SaveFile::open(m_path, SaveFileMode::Append, SaveFileLayout::V4);
        ASSERT_TRUE(reopened.file) << reopened.errorText.toStdString();
        const QStringList links = reopened.file->rowLinks();
        reopened.file.reset();

        const test::StrictFile f = test::readStrictFile(m_path, SaveFileLayout::V4);
        ASSERT_TRUE(f.error.isEmpty()) << "round " << round << ": " << f.error.toStdString();
        const QList<qint64> inFile = fileIds(f);
        ASSERT_EQ(inFile.size(), links.size());
        ASSERT_GE(inFile.size(), before.size());
        // The rows of earlier rounds must survive unchanged at the front of the file.
        EXPECT_EQ(inFile.first(before.size()), before) << "round " << round;

        const QList<qint64> added = inFile.mid(before.size());
        // This round's rows must be consecutive ids from firstId, with no gap and no duplicate.
        for (qsizetype i = 0; i < added.size(); ++i)
            ASSERT_EQ(added.at(i), firstId + i) << "round " << round;
        ASSERT_LE(reported.size(), added.size()) << "round " << round;
        // Every reported id is in the file, in order. The file may hold more rows, written but not
        // yet reported when the kill came.
        EXPECT_EQ(added.first(reported.size()), reported) << "round " << round;
        before = inFile;
    }
    EXPECT_FALSE(before.isEmpty());
}

} // namespace
} // namespace rs
