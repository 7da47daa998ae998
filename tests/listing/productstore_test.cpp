/*
 * Runs ProductStore against a fresh database file for each test; SetUp creates it with
 * CreateDatabase, opens it and gives it its tables with EnsureTables. The tests cover how titles
 * and save-file names are stored, counting with keyword filters, and claiming rows one at a time,
 * also from eight threads at once with a connection per thread. They also cover duplicate removal
 * and operations on the rows whose IDs are listed in the DataID table. The last test checks
 * PromoteAddress on a plain list.
 */
#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "listing/productstore.h"
#include "shell/engine.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QSet>

#include <mutex>
#include <thread>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

class ProductStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own temporary directory, so the database starts empty.
        m_path = m_dir.filePath(u"DB.MDB"_s);
        ASSERT_TRUE(CreateDatabase(m_path).ok);
        ASSERT_TRUE(m_db.open(m_path).ok);
        ASSERT_TRUE(EnsureTables(m_db).ok);
    }

    // Title and link of every row in ID order, read straight from the baby table to check what the
    // store wrote.
    QList<std::pair<QString, QString>> rows()
    {
        QList<std::pair<QString, QString>> result;
        Statement all = m_db.prepare(u"SELECT 宝贝名称, 宝贝链接 FROM baby ORDER BY ID"_s);
        while (all.next())
            result.append({all.text(0), all.text(1)});
        return result;
    }

    test::TempDir m_dir;
    QString m_path;
    Database m_db;
    // The save-file name carries both quote kinds, so every test that uses it exercises name
    // quoting.
    const QString m_saveFile = u"/data/out's \"file\".csv"_s;
};

TEST_F(ProductStoreTest, StoresTitlesWithQuotesDoubledAndBackquotesRemoved)
{
    ProductStore store(m_db);
    // Single and double quotes are doubled and backquotes dropped before storing; FileName keeps
    // only the base name, without directory or .csv extension.
    const InsertOutcome stored = store.InsertProduct(u"It's \"爆款\" `a`"_s, u"http://x/1"_s, m_saveFile);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_GT(stored.lastId, 0);
    EXPECT_EQ(rows().value(0).first, u"It''s \"\"爆款\"\" a"_s);
    EXPECT_EQ(m_db.scalar(u"SELECT FileName FROM baby"_s).toString(), u"out's \"file\""_s);
}

TEST_F(ProductStoreTest, SaveFileNamesWithQuotesSelectTheirOwnRows)
{
    ProductStore store(m_db);
    // Two rows go under m_saveFile and one under another file, and the count still filters by save
    // file although the name holds quotes. After RelabelAll(m_saveFile, true), all three rows
    // count for it.
    ASSERT_TRUE(store.InsertProducts(pendingTitle(), {u"http://x/1"_s, u"http://x/2"_s}, m_saveFile).ok);
    ASSERT_TRUE(store.InsertProduct(u"b"_s, u"http://x/3"_s, u"/data/other.csv"_s).ok);
    qint64 count = 0;
    ASSERT_TRUE(store.CountProducts(m_saveFile, QString(), count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(store.RelabelAll(m_saveFile, true).ok);
    count = 0;
    ASSERT_TRUE(store.CountProducts(m_saveFile, QString(), count));
    EXPECT_EQ(count, 3);
}

TEST_F(ProductStoreTest, CountRaisesTheRunningMaximumOnly)
{
    ProductStore store(m_db);
    ASSERT_TRUE(store.InsertProducts(u"t"_s, {u"a"_s, u"b"_s}, m_saveFile).ok);
    // CountProducts only raises the passed total to the row count: 5 stays 5 with two rows, while
    // 1 becomes 2.
    qint64 total = 5;
    ASSERT_TRUE(store.CountProducts(m_saveFile, QString(), total));
    EXPECT_EQ(total, 5);
    total = 1;
    ASSERT_TRUE(store.CountProducts(m_saveFile, QString(), total));
    EXPECT_EQ(total, 2);
}

TEST_F(ProductStoreTest, ClaimsInIdOrderByKeywordAndNeverTwice)
{
    ProductStore store(m_db);
    const QStringList titles{u"女装 T恤 夏"_s, u"女装 裤子"_s, u"夏季 连衣裙"_s, u"T恤 女装"_s, u"男装"_s};
    for (const QString &title : titles)
        ASSERT_TRUE(store.InsertProduct(title, u"http://x/"_s + title, m_saveFile).ok);

    QStringList claimed;
    for (;;) {
        // A comma separates alternatives and a blank separates words that must all appear, in any
        // order. '女装 裤子' lacks T恤 and '男装' matches neither, so three of five rows are claimed, in
        // ID order.
        const ClaimOutcome claim = store.ClaimNext(m_saveFile, u"女装 T恤,连衣裙"_s);
        ASSERT_NE(claim.status, ClaimOutcome::Status::Failed) << claim.error.toStdString();
        if (claim.status == ClaimOutcome::Status::NothingLeft)
            break;
        claimed.append(claim.title);
    }
    EXPECT_EQ(claimed, (QStringList{u"女装 T恤 夏"_s, u"夏季 连衣裙"_s, u"T恤 女装"_s}));
    // Claimed rows carry IsDL = -1, and ReleaseClaims sets every row back to 0.
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby WHERE IsDL = -1"_s).toInt(), 3);

    ASSERT_TRUE(store.ReleaseClaims().ok);
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby WHERE IsDL = 0"_s).toInt(), 5);
}

TEST_F(ProductStoreTest, KeywordsWithSqlCharactersMatchLiterally)
{
    ProductStore store(m_db);
    // Keywords match as literal text: '100%' finds only the first title, not '1000', '_' finds
    // nothing, and the quote and comment keywords match nothing and leave both rows in place.
    ASSERT_TRUE(store.InsertProduct(u"100% 棉'--"_s, u"a"_s, m_saveFile).ok);
    ASSERT_TRUE(store.InsertProduct(u"1000 棉"_s, u"b"_s, m_saveFile).ok);
    for (const QString &keyword : {u"100%"_s, u"';--"_s, u"' or 1=1 --"_s, u"_"_s}) {
        qint64 count = 0;
        ASSERT_TRUE(store.CountProducts(m_saveFile, keyword, count)) << keyword.toStdString();
        EXPECT_EQ(count, keyword == u"100%"_s ? 1 : 0) << keyword.toStdString();
    }
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby"_s).toInt(), 2);
}

TEST_F(ProductStoreTest, ConcurrentWorkersClaimEveryRowExactlyOnce)
{
    QStringList links;
    for (int i = 0; i < 300; ++i)
        links.append(u"http://x/"_s + QString::number(i));
    ASSERT_TRUE(ProductStore(m_db).InsertProducts(u"t"_s, links, m_saveFile).ok);

    std::mutex mutex;
    QList<qint64> ids;
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&] {
            // Each thread opens its own connection to the same file and closes it when done;
            // together the eight workers must take all 300 rows, none twice.
            ProductStore store(threadConnection(m_path));
            for (;;) {
                const ClaimOutcome claim = store.ClaimNext(m_saveFile, QString());
                if (claim.status != ClaimOutcome::Status::Claimed)
                    break;
                std::lock_guard lock(mutex);
                ids.append(claim.id);
            }
            closeThreadConnection(m_path);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(ids.size(), 300);
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 300);
}

struct DuplicateCase
{
    DuplicateKey key;
    QStringList expectedLinks;
};

class RemoveDuplicatesTest : public ProductStoreTest, public testing::WithParamInterface<DuplicateCase>
{
};

TEST_P(RemoveDuplicatesTest, KeepsTheSmallestIdOfEachGroup)
{
    ProductStore store(m_db);
    // Link l2 and title a each appear twice. By link the later l2 row, titled c, goes; by title
    // the later a row, l3, goes; the smallest ID stays each time. The BabyDataID table must not
    // remain afterwards.
    const QList<std::pair<QString, QString>> input{
        {u"a"_s, u"l1"_s}, {u"b"_s, u"l2"_s}, {u"a"_s, u"l3"_s}, {u"c"_s, u"l2"_s}, {u"d"_s, u"l4"_s}};
    for (const auto &[title, link] : input)
        ASSERT_TRUE(store.InsertProduct(title, link, m_saveFile).ok);
    EXPECT_TRUE(store.HasDuplicateLinks());
    ASSERT_TRUE(store.RemoveDuplicates(GetParam().key).ok);
    QStringList links;
    for (const auto &row : rows())
        links.append(row.second);
    EXPECT_EQ(links, GetParam().expectedLinks);
    EXPECT_FALSE(m_db.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = 'BabyDataID'"_s).toBool());
}

INSTANTIATE_TEST_SUITE_P(ByKey, RemoveDuplicatesTest,
                         testing::Values(DuplicateCase{DuplicateKey::Link, {u"l1"_s, u"l2"_s, u"l3"_s, u"l4"_s}},
                                         DuplicateCase{DuplicateKey::Title,
                                                       {u"l1"_s, u"l2"_s, u"l2"_s, u"l4"_s}}));

TEST_F(ProductStoreTest, SelectionOperationsWorkOnTheScratchTable)
{
    ProductStore store(m_db);
    ASSERT_TRUE(store.InsertProducts(u"t"_s, {u"a"_s, u"b"_s, u"c"_s}, m_saveFile).ok);

    // Nothing selected: nothing copied, nothing deleted.
    ASSERT_TRUE(m_db.exec(u"DELETE FROM DataID"_s).ok);
    // With DataID emptied, the selection text is empty and deleting the selection removes nothing.
    EXPECT_TRUE(store.SelectionText(SelectionColumns::Links).isEmpty());
    ASSERT_TRUE(store.DeleteSelection().ok);
    EXPECT_EQ(rows().size(), 3);

    // With a and c selected, the text joins title and link with ' | ' and ends each row with CR
    // LF; deleting leaves only b.
    ASSERT_TRUE(m_db.exec(u"INSERT INTO DataID(ID) SELECT ID FROM baby WHERE 宝贝链接 <> 'b'"_s).ok);
    EXPECT_EQ(store.SelectionText(SelectionColumns::TitlesAndLinks), u"t | a\r\nt | c\r\n"_s);
    EXPECT_EQ(store.SelectionText(SelectionColumns::Titles), u"t\r\nt\r\n"_s);
    ASSERT_TRUE(store.DeleteSelection().ok);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().value(0).second, u"b"_s);
}

TEST(AddressHistory, PromotesToTheTopAndReportsChanges)
{
    // Promoting the top entry changes nothing and returns false; an existing entry moves to the
    // top, and a new one is put in front.
    QStringList history{u"a"_s, u"b"_s, u"c"_s};
    EXPECT_FALSE(PromoteAddress(history, u"a"_s));
    EXPECT_TRUE(PromoteAddress(history, u"c"_s));
    EXPECT_EQ(history, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_TRUE(PromoteAddress(history, u"d"_s));
    EXPECT_EQ(history, (QStringList{u"d"_s, u"c"_s, u"a"_s, u"b"_s}));
}

} // namespace
