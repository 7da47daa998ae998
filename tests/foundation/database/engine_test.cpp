/*
 * Checks the database layer against a fresh file for each test: the fixture creates the file,
 * opens it and makes the tables, and each test then works through the one open connection or
 * through connections of its own. The tests cover values read back with their types, bound texts
 * that never change a statement, escaping for LIKE, refusal of text with several statements,
 * errors returned as text, statements reused from a cache, nested transactions, IDs that are not
 * reused, and one connection per thread under concurrent writers.
 */
#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class EngineTest : public ::testing::Test
{
protected:
    // The order matters: the file must exist before it is opened, and the tables need an open
    // connection; a failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        m_path = m_dir.filePath(u"DB.MDB"_s);
        ASSERT_TRUE(rs::CreateDatabase(m_path).ok());
        const rs::Result<void> opened = m_db.open(m_path);
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        const rs::Result<void> tables = rs::EnsureTables(m_db);
        ASSERT_TRUE(tables.ok()) << tables.error().toStdString();
    }

    // Runs a one-value query and returns it as a number; a failed query is recorded as a non-fatal
    // failure, so the test goes on and the caller still gets a number to compare.
    qint64 count(const QString &sql, std::initializer_list<QVariant> values = {})
    {
        rs::Result<void> result;
        const QVariant value = m_db.scalar(sql, values, &result);
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
        return value.toLongLong();
    }

    // Members are destroyed in reverse order, so m_db goes before m_dir, which holds the database
    // file.
    rs::test::TempDir m_dir;
    QString m_path;
    rs::Database m_db;
};

TEST_F(EngineTest, ValuesRoundTripWithTheirTypes)
{
    // The link is bound as a null QVariant, the file name as an empty text and IsDL as false, so
    // each kind is checked on the way back.
    ASSERT_TRUE(m_db.exec(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES(?, ?, ?, ?)"_s,
                          {u"韩版连衣裙 €"_s, QVariant(), u""_s, false})
                    .ok());
    rs::Statement row = m_db.prepare(u"SELECT ID, 宝贝名称, 宝贝链接, FileName, IsDL FROM baby"_s);
    ASSERT_TRUE(row.next()) << row.error().toStdString();
    // Columns are read both by index and by name; here the name is given in lower case for the
    // column ID.
    EXPECT_EQ(row.integer(u"id"), m_db.lastInsertId());
    EXPECT_EQ(row.text(1), u"韩版连衣裙 €"_s);
    EXPECT_TRUE(row.isNull(2));
    EXPECT_EQ(row.text(2), QString());
    EXPECT_FALSE(row.isNull(3)); // an empty text stays a text, not NULL
    // A bool goes in and comes back as the integer 0.
    EXPECT_EQ(row.value(u"IsDL"), QVariant(qint64(0)));
    EXPECT_FALSE(row.next());
    EXPECT_TRUE(row.ok());
}

// Texts that would change a statement built by pasting: each must be stored and found as itself.
TEST_F(EngineTest, HostileTextsNeverChangeAStatement)
{
    const QStringList hostile{
        u"it's"_s,
        u"\"quoted\""_s,
        u"100%"_s,
        u"a;b"_s,
        u"x -- comment"_s,
        u"x' OR '1'='1"_s,
        u"'); DELETE FROM baby; --"_s,
        u"under_score"_s,
        u"back\\slash"_s,
        u"[%]"_s,
    };
    for (const QString &text : hostile)
        ASSERT_TRUE(m_db.exec(u"INSERT INTO baby(宝贝名称, FileName, IsDL) VALUES(?, ?, 0)"_s, {text, text}).ok());
    // One row per hostile text, ten in all.
    ASSERT_EQ(count(u"SELECT count(*) FROM baby"_s), hostile.size());

    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(count(u"SELECT count(*) FROM baby WHERE 宝贝名称 = ? AND FileName = ?"_s, {text, text}), 1);
        // A keyword search matches the word literally: "%" finds only titles that hold a percent sign.
        const qint64 expected =
            std::count_if(hostile.begin(), hostile.end(), [&](const QString &other) { return other.contains(text); });
        EXPECT_EQ(count(u"SELECT count(*) FROM baby WHERE 宝贝名称 LIKE ? ESCAPE '\\'"_s, {rs::likePattern(text)}),
                  expected);
    }
    // Each delete by equality removes exactly its own row; the final count of zero and the
    // surviving table show that no text acted as SQL.
    for (const QString &text : hostile)
        ASSERT_TRUE(m_db.exec(u"DELETE FROM baby WHERE 宝贝名称 = ?"_s, {text}).ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM baby"_s), 0);
    EXPECT_TRUE(rs::TableExists(m_db, u"baby"_s).exists);
}

TEST_F(EngineTest, LikePatternEscapesWildcards)
{
    EXPECT_EQ(rs::likePattern(u"a%b_c\\"), u"%a\\%b\\_c\\\\%"_s);
    EXPECT_EQ(rs::likePattern(u"ab", rs::LikeMatch::StartsWith), u"ab%"_s);
    EXPECT_EQ(rs::likePattern(u"ab", rs::LikeMatch::EndsWith), u"%ab"_s);
    EXPECT_EQ(rs::likePattern(u"a_", rs::LikeMatch::Exact), u"a\\_"_s);
}

TEST_F(EngineTest, TextWithSeveralStatementsIsRefused)
{
    // The whole text is refused, so the DROP never runs and the table images is still there
    // afterwards.
    const rs::Result<void> result = m_db.exec(u"DELETE FROM baby; DROP TABLE images"_s);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(rs::TableExists(m_db, u"images"_s).exists);
    // A trailing semicolon or comment is still one statement.
    EXPECT_TRUE(m_db.exec(u"DELETE FROM baby; -- all of them\n"_s).ok());
}

TEST_F(EngineTest, ErrorsComeBackAsTextNotAsCrashes)
{
    rs::Statement bad = m_db.prepare(u"SELECT nosuchcolumn FROM baby"_s);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.next());
    EXPECT_NE(bad.error().indexOf(u"nosuchcolumn"_s), -1) << bad.error().toStdString();

    rs::Statement range = m_db.prepare(u"SELECT ?"_s);
    // The statement has one placeholder, so binding index 2 puts it into an error state instead of
    // crashing.
    range.bind(2, qint64(1));
    EXPECT_FALSE(range.ok());

    // A Database that was never opened refuses both exec and prepare.
    rs::Database closed;
    EXPECT_FALSE(closed.exec(u"SELECT 1"_s).ok());
    EXPECT_FALSE(closed.prepare(u"SELECT 1"_s).next());
}

TEST_F(EngineTest, CachedStatementComesBackClean)
{
    const QString sql = u"SELECT ?"_s;
    {
        rs::Statement first = m_db.prepare(sql);
        first.bind(1, u"kept"_s);
        ASSERT_TRUE(first.next());
        // The same text while the first is still in use gets a statement of its own.
        rs::Statement second = m_db.prepare(sql);
        second.bind(1, qint64(7));
        ASSERT_TRUE(second.next());
        EXPECT_EQ(first.text(0), u"kept"_s);
        EXPECT_EQ(second.integer(0), 7);
    }
    // Both statements are gone now, so this one may come from the cache; since no value is bound,
    // SELECT ? must return NULL.
    rs::Statement again = m_db.prepare(sql);
    ASSERT_TRUE(again.next());
    EXPECT_TRUE(again.isNull(0)); // bindings of the earlier use are gone
}

TEST_F(EngineTest, TransactionRollsBackUnlessCommitted)
{
    {
        rs::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(m_db.exec(u"INSERT INTO DataID(ID) VALUES(1)"_s).ok());
        {
            // Opened while the outer transaction is open: leaving its scope without commit undoes
            // only row 2, and leaving the outer scope undoes row 1 too.
            rs::Transaction inner(m_db);
            ASSERT_TRUE(inner.ok()) << inner.error().toStdString();
            ASSERT_TRUE(m_db.exec(u"INSERT INTO DataID(ID) VALUES(2)"_s).ok());
        } // the inner part is undone, the outer goes on
        EXPECT_EQ(count(u"SELECT count(*) FROM DataID"_s), 1);
    }
    EXPECT_EQ(count(u"SELECT count(*) FROM DataID"_s), 0);
    EXPECT_FALSE(m_db.inTransaction());

    rs::Transaction transaction(m_db);
    ASSERT_TRUE(m_db.exec(u"INSERT INTO DataID(ID) VALUES(3)"_s).ok());
    ASSERT_TRUE(transaction.commit().ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM DataID"_s), 1);
}

TEST_F(EngineTest, IdsAreNotReusedAfterDelete)
{
    // Even with the table empty again, the next insert gets a higher ID than the deleted row had.
    ASSERT_TRUE(m_db.exec(u"INSERT INTO images(weburl) VALUES('a')"_s).ok());
    const qint64 first = m_db.lastInsertId();
    ASSERT_TRUE(m_db.exec(u"DELETE FROM images"_s).ok());
    ASSERT_TRUE(m_db.exec(u"INSERT INTO images(weburl) VALUES('b')"_s).ok());
    EXPECT_GT(m_db.lastInsertId(), first);
}

// Each thread has its own connection, and its own last insert ID, even while others insert into the same table.
TEST_F(EngineTest, ThreadsInsertOnTheirOwnConnections)
{
    // Four threads insert 200 rows each, 800 rows at the end.
    constexpr int Threads = 4;
    constexpr int Rows = 200;
    std::vector<int> mismatches(Threads, 0);
    std::vector<QString> errors(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            rs::Result<void> opened;
            rs::Database &db = rs::threadConnection(m_path, &opened);
            if (!opened.ok()) {
                errors[t] = opened.error();
                return;
            }
            const QString title = u"thread %1"_s.arg(t);
            for (int i = 0; i < Rows; ++i) {
                const rs::Result<void> inserted =
                    db.exec(u"INSERT INTO baby(宝贝名称, FileName, IsDL) VALUES(?, 'f', 0)"_s, {title});
                if (!inserted.ok()) {
                    errors[t] = inserted.error();
                    return;
                }
                // Reading the row at this connection's last insert ID must give this thread's
                // title; an ID taken from another thread's insert would count as a mismatch.
                const QVariant owner = db.scalar(u"SELECT 宝贝名称 FROM baby WHERE ID = ?"_s, {db.lastInsertId()});
                if (owner.toString() != title)
                    ++mismatches[t];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t) {
        EXPECT_TRUE(errors[t].isEmpty()) << errors[t].toStdString();
        EXPECT_EQ(mismatches[t], 0);
    }
    EXPECT_EQ(count(u"SELECT count(*) FROM baby"_s), Threads * Rows);
}

// Without a busy time-out SQLite refuses a second writer at once; transactions of this process wait for each other
// instead, and each one's rows go in whole.
TEST_F(EngineTest, TransactionsOfThreadsWaitForEachOtherWithoutABusyTimeOut)
{
    constexpr int Threads = 4;
    constexpr int Transactions = 50;
    std::vector<QString> errors(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            rs::Database db;
            // Opened with 0 as the second argument, the no-busy-time-out case this test is about.
            if (const rs::Result<void> opened = db.open(m_path, 0); !opened.ok()) {
                errors[t] = opened.error();
                return;
            }
            for (int i = 0; i < Transactions && errors[t].isEmpty(); ++i) {
                rs::Transaction transaction(db);
                if (!transaction.ok()) {
                    errors[t] = transaction.error();
                    break;
                }
                // Insert results are not checked one by one; the per-title grouping below shows
                // whether each transaction's three rows went in together.
                for (int row = 0; row < 3; ++row)
                    static_cast<void>(db.exec(u"INSERT INTO baby(宝贝名称, FileName) VALUES(?, 'f')"_s,
                                              {u"t%1 #%2"_s.arg(t).arg(i)}));
                if (const rs::Result<void> committed = transaction.commit(); !committed.ok())
                    errors[t] = committed.error();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_TRUE(errors[t].isEmpty()) << errors[t].toStdString();
    // 4 threads times 50 transactions times 3 rows gives 600 rows; the next query counts titles
    // with any other number of rows, which must be none.
    EXPECT_EQ(count(u"SELECT count(*) FROM baby"_s), Threads * Transactions * 3);
    EXPECT_EQ(count(u"SELECT count(*) FROM (SELECT 宝贝名称 FROM baby GROUP BY 宝贝名称 HAVING count(*) <> 3)"_s), 0);
}

TEST_F(EngineTest, ThreadConnectionIsOneConnectionPerThread)
{
    // Two calls on the same thread return the same object, which is already open; a call from
    // another thread returns a different one.
    rs::Database &first = rs::threadConnection(m_path);
    rs::Database &second = rs::threadConnection(m_path);
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.isOpen());
    rs::Database *other = nullptr;
    std::thread([&] { other = &rs::threadConnection(m_path); }).join();
    EXPECT_NE(other, &first);
    rs::closeThreadConnection(m_path);
}

} // namespace
