/*
 * Tests ProductStore on the list table of a fresh database per test, where each row holds a title,
 * a link, the save file's base name and a claim flag. Pages are inserted all or nothing. Rows are
 * claimed in ID order by setting the flag, and are later released, removed or relabeled. A keyword
 * is a comma-separated list of alternatives, and all the space-separated words of one alternative
 * must appear in the title, matched literally. Other tests use scratch tables and per-thread
 * connections, and check title escaping, the save-file base and address history as free functions.
 */
#include "foundation/database/datamodule.h"
#include "listing/productstore.h"
#include "shell/engine.h"
#include "support/tempdir.h"

#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

class ProductStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DatabaseStartup started = m_data.startUp(path());
        ASSERT_TRUE(started.ok()) << started.error.toStdString();
    }

    QString path() const { return m_dir.filePath(u"DB.MDB"_s); }
    ProductStore store() { return ProductStore(m_data.db()); }

    // Inserts the pairs as one page under saveFile. The ASSERT here only leaves the helper, so a
    // failed insert shows as a failure while the test body goes on.
    void insert(std::initializer_list<std::pair<QString, QString>> products, const QString &saveFile = SaveFile)
    {
        QList<StoredProduct> list;
        for (const auto &[title, link] : products)
            list.append({title, link});
        const Result<qint64> stored = store().insertPage(list, saveFile);
        ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
    }

    // Every row's ID and link in ID order, used to check which rows survive by their IDs.
    QList<std::pair<qint64, QString>> idsAndLinks()
    {
        QList<std::pair<qint64, QString>> rows;
        Statement statement = m_data.db().prepare(u"SELECT ID, 宝贝链接 FROM baby ORDER BY ID"_s);
        while (statement.next())
            rows.append({statement.integer(0), statement.text(1)});
        return rows;
    }

    static inline const QString SaveFile = u"/tmp/out/清单.csv"_s;

    test::TempDir m_dir;
    DataModule m_data;
};

// storedTitle doubles every single and double quote and drops every backquote. For example, a`b``c
// loses its three backquotes to give abc, and a null title stays null.
TEST(StoredTitle, DoublesQuotesAndDropsBackquotes)
{
    const std::pair<QString, QString> cases[] = {
        {u"普通标题"_s, u"普通标题"_s}, {u"It's"_s, u"It''s"_s},     {u"\"爆款\""_s, u"\"\"爆款\"\""_s},
        {u"a`b``c"_s, u"abc"_s},        {u"'`\"'"_s, u"''\"\"''"_s}, {QString(), QString()},
    };
    for (const auto &[title, stored] : cases)
        EXPECT_EQ(storedTitle(title), stored) << title.toStdString();
}

TEST(SaveFileBase, DropsFolderAndLastExtensionOnly)
{
    EXPECT_EQ(SaveFileBase(u"/data/out/list.csv"_s), u"list"_s);
    EXPECT_EQ(SaveFileBase(u"/data/out/O'Brien.list.csv"_s), u"O'Brien.list"_s);
    EXPECT_EQ(SaveFileBase(u"noext"_s), u"noext"_s);
}

// The result is the number of rows written, 2. The title is stored escaped, the FileName column
// holds the save file's base and not its path, and IsDL 0 marks the new row as unclaimed.
TEST_F(ProductStoreTest, InsertedRowsCarryTheStoredTitleAndTheSaveFileBase)
{
    const Result<qint64> stored =
        store().insertPage({{u"It's `新`"_s, u"http://detail.1688.com/offer/1.html"_s}, {u"b"_s, u"l2"_s}}, SaveFile);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), 2);
    Statement row = m_data.db().prepare(u"SELECT 宝贝名称, 宝贝链接, FileName, IsDL FROM baby ORDER BY ID"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text(0), u"It''s 新"_s);
    EXPECT_EQ(row.text(1), u"http://detail.1688.com/offer/1.html"_s);
    EXPECT_EQ(row.text(2), u"清单"_s);
    EXPECT_EQ(row.integer(3), 0);
}

TEST_F(ProductStoreTest, APageThatFailsHalfwayLeavesNoRows)
{
    // The trigger refuses only the row whose link is 'bad', the second row of the page below.
    ASSERT_TRUE(m_data.db().exec(u"CREATE TRIGGER refuse BEFORE INSERT ON baby WHEN NEW.宝贝链接 = 'bad' "
                                 u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    insert({{u"before"_s, u"l0"_s}});
    const Result<qint64> stored =
        store().insertPage({{u"a"_s, u"l1"_s}, {u"b"_s, u"bad"_s}, {u"c"_s, u"l3"_s}}, SaveFile);
    EXPECT_FALSE(stored.ok());
    EXPECT_TRUE(stored.error().startsWith(u"添加产品列表失败: "_s)) << stored.error().toStdString();
    // Only the row of the earlier insert is left, because the first row of the failed page was
    // rolled back with the rest.
    EXPECT_EQ(store().countAll(), 1);

    // Stored again after the cause is gone (a retry), the page's rows are there once.
    ASSERT_TRUE(m_data.db().exec(u"DROP TRIGGER refuse"_s));
    insert({{u"a"_s, u"l1"_s}, {u"b"_s, u"bad"_s}, {u"c"_s, u"l3"_s}});
    // One earlier row plus the page's three.
    EXPECT_EQ(store().countAll(), 4);
}

TEST_F(ProductStoreTest, SaveFileWithApostropheWorksInEveryStatement)
{
    // The name holds apostrophes, and relabeling, counting and claiming must each still find the
    // two rows under it.
    const QString saveFile = u"/tmp/O'Brien's list.csv"_s;
    insert({{u"x"_s, u"l1"_s}, {u"y"_s, u"l2"_s}}, saveFile);
    ASSERT_TRUE(store().RelabelAll(saveFile, true));
    const Result<qint64> total = store().CountProducts(saveFile, {});
    ASSERT_TRUE(total.ok()) << total.error().toStdString();
    EXPECT_EQ(total.value(), 2);
    const ClaimOutcome claimed = store().ClaimNext(saveFile, {});
    EXPECT_EQ(claimed.status, ClaimOutcome::Status::Claimed);
    EXPECT_EQ(claimed.link, u"l1"_s);
}

// l3 is claimed first. RelabelAll then gives every row, including those of the other file, the
// base of SaveFile, and it resets claims to 0 only when its second argument is true.
TEST_F(ProductStoreTest, RelabelGivesEveryRowTheSaveFileAndClearsClaimsOnlyWhenAsked)
{
    insert({{u"a"_s, u"l1"_s}, {u"b"_s, u"l2"_s}}, u"/tmp/other.csv"_s);
    insert({{u"c"_s, u"l3"_s}, {u"d"_s, u"l4"_s}});
    ASSERT_EQ(store().ClaimNext(SaveFile, {}).link, u"l3"_s);
    const auto rows = [this] {
        QStringList out;
        Statement all = m_data.db().prepare(u"SELECT 宝贝链接, FileName, IsDL FROM baby ORDER BY ID"_s);
        while (all.next())
            out.append(all.text(0) + u' ' + all.text(1) + u' ' + QString::number(all.integer(2)));
        return out;
    };

    ASSERT_TRUE(store().RelabelAll(SaveFile, false));
    const QString base = SaveFileBase(SaveFile);
    // The claimed row l3 keeps -1, while the others are 0.
    EXPECT_EQ(rows(), QStringList({u"l1 "_s + base + u" 0"_s, u"l2 "_s + base + u" 0"_s, u"l3 "_s + base + u" -1"_s,
                                   u"l4 "_s + base + u" 0"_s}));
    ASSERT_TRUE(store().RelabelAll(SaveFile, true));
    EXPECT_EQ(rows(), QStringList({u"l1 "_s + base + u" 0"_s, u"l2 "_s + base + u" 0"_s, u"l3 "_s + base + u" 0"_s,
                                   u"l4 "_s + base + u" 0"_s}));
}

// Of the three titles under SaveFile, the first two each match one alternative of the keyword. An
// empty keyword counts all three, and a save file with no rows counts 0.
TEST_F(ProductStoreTest, CountProductsCountsTheSaveFilesRowsThatMatchTheKeyword)
{
    insert({{u"女装 T恤"_s, u"l1"_s}, {u"连衣裙"_s, u"l2"_s}, {u"鞋"_s, u"l3"_s}});
    const struct
    {
        QString saveFile;
        QString keyword;
        qint64 count;
    } cases[] = {
        {SaveFile, u"女装 T恤,连衣裙"_s, 2},
        {SaveFile, {}, 3},
        {u"/tmp/other.csv"_s, {}, 0},
    };
    for (const auto &c : cases) {
        const Result<qint64> counted = store().CountProducts(c.saveFile, c.keyword);
        ASSERT_TRUE(counted.ok()) << counted.error().toStdString();
        EXPECT_EQ(counted.value(), c.count) << c.saveFile.toStdString() << " " << c.keyword.toStdString();
    }
    // With the table gone, the count returns an error with a message instead of a number.
    ASSERT_TRUE(m_data.db().exec(u"DROP TABLE baby"_s));
    const Result<qint64> failed = store().CountProducts(SaveFile, {});
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
}

TEST_F(ProductStoreTest, ClaimNextTakesPendingMatchingRowsInIdOrder)
{
    insert({{u"女装 T恤 夏"_s, u"l1"_s},
            {u"女装 衬衫"_s, u"l2"_s},
            {u"T恤 男"_s, u"l3"_s},
            {u"新款 连衣裙"_s, u"l4"_s},
            {u"T恤 女装"_s, u"l5"_s}});
    // l1 has both words of the first alternative, l4 has the second alternative, and l5 has both
    // words of the first in the other order. l2 and l3 each lack a word, so the claims are l1, l4
    // and l5 in ID order.
    QStringList claimed;
    for (;;) {
        const ClaimOutcome next = store().ClaimNext(SaveFile, u"女装 T恤,连衣裙"_s);
        ASSERT_NE(next.status, ClaimOutcome::Status::Failed) << next.error.toStdString();
        if (next.status == ClaimOutcome::Status::NothingLeft) {
            // Nothing left is reported with ID 0 and an empty link, not as a failure.
            EXPECT_EQ(next.id, 0);
            EXPECT_TRUE(next.link.isEmpty());
            break;
        }
        claimed.append(next.link);
    }
    EXPECT_EQ(claimed, (QStringList{u"l1"_s, u"l4"_s, u"l5"_s}));

    // Released claims are pending again; a removed row is gone for good.
    const ClaimOutcome again = [&] {
        // ReleaseClaims returns every claim to pending, so l1 is claimed first again.
        EXPECT_TRUE(store().ReleaseClaims());
        return store().ClaimNext(SaveFile, {});
    }();
    EXPECT_EQ(again.link, u"l1"_s);
    // Removing the claimed l1 and releasing the rest leaves l2 as the first pending row, and four
    // rows remain.
    ASSERT_TRUE(store().RemoveProduct(again.id).ok());
    ASSERT_TRUE(store().ReleaseClaims());
    EXPECT_EQ(store().ClaimNext(SaveFile, {}).link, u"l2"_s);
    EXPECT_EQ(store().countAll(), 4);
}

// Rows l3 and l6 get the other title, so five of the seven match the keyword. A matching row under
// another save file is never claimed.
TEST_F(ProductStoreTest, ClaimPendingTakesABatchOfMatchingRowsInIdOrder)
{
    QList<StoredProduct> products;
    for (int i = 1; i <= 7; ++i)
        products.append({i % 3 == 0 ? u"鞋"_s : u"女装 T恤"_s, u"l%1"_s.arg(i)});
    ASSERT_TRUE(store().insertPage(products, SaveFile).ok());
    insert({{u"女装 T恤"_s, u"other"_s}}, u"/tmp/other.csv"_s);

    const auto links = [](const QList<ClaimOutcome> &claimed) {
        QStringList result;
        for (const ClaimOutcome &claim : claimed) {
            EXPECT_EQ(claim.status, ClaimOutcome::Status::Claimed);
            result.append(claim.link);
        }
        return result;
    };
    QList<ClaimOutcome> claimed;
    // Each ClaimPending call replaces claimed with at most limit rows: first l1, l2 and l4, then
    // the remaining l5 and l7, then none.
    const Result<void> first = store().ClaimPending(SaveFile, u"女装"_s, 3, claimed);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(links(claimed), (QStringList{u"l1"_s, u"l2"_s, u"l4"_s}));
    ASSERT_TRUE(store().ClaimPending(SaveFile, u"女装"_s, 3, claimed));
    EXPECT_EQ(links(claimed), (QStringList{u"l5"_s, u"l7"_s}));
    ASSERT_TRUE(store().ClaimPending(SaveFile, u"女装"_s, 3, claimed));
    EXPECT_TRUE(claimed.isEmpty());
    // A limit below one still claims one row.
    ASSERT_TRUE(store().ClaimPending(SaveFile, {}, 0, claimed));
    EXPECT_EQ(links(claimed), QStringList{u"l3"_s});

    // A failing statement claims nothing.
    ASSERT_TRUE(m_data.db().exec(u"DROP TABLE baby"_s));
    // claimed still held l3 from the last call, so its emptiness shows that a failing call clears
    // it.
    const Result<void> failed = store().ClaimPending(SaveFile, {}, 3, claimed);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(claimed.isEmpty());
    EXPECT_FALSE(failed.error().isEmpty());
}

// Four threads each open their own connection to the same database file with threadConnection.
// Each claims until nothing is left and removes every claimed row whose ID divides by 3.
TEST_F(ProductStoreTest, ConcurrentClaimsNeverHandOutARowTwice)
{
    constexpr int Rows = 300;
    constexpr int Workers = 4;
    QList<StoredProduct> products;
    for (int i = 0; i < Rows; ++i)
        products.append({u"t"_s, u"l%1"_s.arg(i)});
    ASSERT_TRUE(store().insertPage(products, SaveFile).ok());

    std::vector<std::vector<qint64>> claims(Workers);
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int w = 0; w < Workers; ++w) {
        threads.emplace_back([&, w] {
            Result<void> opened;
            Database &db = threadConnection(path(), &opened);
            // A thread that cannot open its connection counts a failure and ends at once.
            if (!opened) {
                ++failures;
                return;
            }
            ProductStore own(db);
            for (;;) {
                const ClaimOutcome next = own.ClaimNext(SaveFile, {});
                if (next.status == ClaimOutcome::Status::Failed)
                    ++failures;
                if (next.status != ClaimOutcome::Status::Claimed)
                    break;
                claims[static_cast<size_t>(w)].push_back(next.id);
                if (next.id % 3 == 0 && !own.RemoveProduct(next.id))
                    ++failures;
            }
            // Each thread closes its connection for this path before it ends.
            closeThreadConnection(path());
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    QSet<qint64> seen;
    for (const auto &list : claims) {
        for (const qint64 id : list)
            EXPECT_TRUE(!seen.contains(id) && (seen.insert(id), true)) << "claimed twice: " << id;
    }
    // All 300 IDs were claimed once each, and removing the 100 that divide by 3 leaves 200 rows.
    EXPECT_EQ(seen.size(), Rows);
    EXPECT_EQ(store().countAll(), Rows - Rows / 3);
}

TEST_F(ProductStoreTest, DuplicateRemovalKeepsTheSmallestIdOfEachGroup)
{
    // IDs 1 to 5 hold links l1, l2, l1, l3 and l2. By link, rows 3 and 5 repeat rows 1 and 2,
    // which leaves rows 1, 2 and 4.
    insert({{u"a"_s, u"l1"_s}, {u"b"_s, u"l2"_s}, {u"c"_s, u"l1"_s}, {u"a"_s, u"l3"_s}, {u"d"_s, u"l2"_s}});
    EXPECT_TRUE(store().HasDuplicateLinks());
    ASSERT_TRUE(store().RemoveDuplicates(DuplicateKey::Link));
    EXPECT_EQ(idsAndLinks(), (QList<std::pair<qint64, QString>>{{1, u"l1"_s}, {2, u"l2"_s}, {4, u"l3"_s}}));
    EXPECT_FALSE(store().HasDuplicateLinks());

    // By title: rows 1 ("a") and 4 ("a") share a title.
    ASSERT_TRUE(store().RemoveDuplicates(DuplicateKey::Title));
    EXPECT_EQ(idsAndLinks(), (QList<std::pair<qint64, QString>>{{1, u"l1"_s}, {2, u"l2"_s}}));
    // The scratch table is gone again.
    EXPECT_FALSE(m_data.db().scalar(u"SELECT 1 FROM sqlite_master WHERE name = 'BabyDataID'"_s).isValid());
}

TEST_F(ProductStoreTest, KeywordsWithSqlCharactersMatchLiterally)
{
    // Under LIKE, % and _ would match any text. Matched literally, 100% finds only the first title
    // and not 1000 棉, _ finds neither, and the quote strings neither match nor change the table.
    insert({{u"100% 棉'--"_s, u"a"_s}, {u"1000 棉"_s, u"b"_s}});
    for (const QString &keyword : {u"100%"_s, u"';--"_s, u"' or 1=1 --"_s, u"_"_s}) {
        const Result<qint64> count = store().CountProducts(SaveFile, keyword);
        ASSERT_TRUE(count.ok()) << keyword.toStdString();
        EXPECT_EQ(count.value(), keyword == u"100%"_s ? 1 : 0) << keyword.toStdString();
    }
    EXPECT_EQ(store().countAll(), 2);
}

TEST_F(ProductStoreTest, SelectionOperationsWorkOnTheScratchTable)
{
    insert({{u"t"_s, u"a"_s}, {u"t"_s, u"b"_s}, {u"t"_s, u"c"_s}});

    // Nothing selected: nothing copied, nothing deleted.
    ASSERT_TRUE(m_data.db().exec(u"DELETE FROM DataID"_s).ok());
    // DataID holds the IDs of the selected rows. When it is empty, there is no text and nothing is
    // deleted.
    EXPECT_TRUE(store().SelectionText(SelectionColumns::Links).value().isEmpty());
    ASSERT_TRUE(store().DeleteSelection().ok());
    EXPECT_EQ(store().countAll(), 3);

    ASSERT_TRUE(m_data.db().exec(u"INSERT INTO DataID(ID) SELECT ID FROM baby WHERE 宝贝链接 <> 'b'"_s).ok());
    // Rows a and c are selected. TitlesAndLinks joins title and link with " | ", and each row ends
    // with CRLF.
    EXPECT_EQ(store().SelectionText(SelectionColumns::TitlesAndLinks).value(), u"t | a\r\nt | c\r\n"_s);
    EXPECT_EQ(store().SelectionText(SelectionColumns::Titles).value(), u"t\r\nt\r\n"_s);
    ASSERT_TRUE(store().DeleteSelection().ok());
    // Only the unselected row b, ID 2, is left.
    EXPECT_EQ(idsAndLinks(), (QList<std::pair<qint64, QString>>{{2, u"b"_s}}));
}

TEST_F(ProductStoreTest, ListViewIsReadPageByPageAfterAnId)
{
    // Three of the four rows under SaveFile contain 红. The 红 row under the other file is outside
    // the view, and l4 is claimed through the keyword 帽.
    insert({{u"红裙"_s, u"l1"_s}, {u"蓝裙"_s, u"l2"_s}, {u"红衣"_s, u"l3"_s}, {u"红帽"_s, u"l4"_s}});
    insert({{u"红裙"_s, u"other"_s}}, u"/tmp/out/other.csv"_s);
    ASSERT_EQ(store().ClaimNext(SaveFile, u"帽"_s).status, ClaimOutcome::Status::Claimed);
    const auto links = [](const QList<ListedProduct> &rows) {
        QStringList result;
        for (const ListedProduct &row : rows)
            result.append(row.link);
        return result;
    };

    const ListViewQuery red = listViewQuery(SaveFile, u"红"_s);
    EXPECT_EQ(store().countListView(red), 3);
    // readListView reads the rows after the given ID in ID order, up to the limit. The smallest
    // qint64 starts before every row.
    const Result<QList<ListedProduct>> first = store().readListView(red, std::numeric_limits<qint64>::min(), 2);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    ASSERT_EQ(links(first.value()), (QStringList{u"l1"_s, u"l3"_s}));
    EXPECT_EQ(first.value().at(1).title, u"红衣"_s);
    // A second page starts after the last row read; -1 reads all that are left.
    const Result<QList<ListedProduct>> rest = store().readListView(red, first.value().constLast().id, -1);
    ASSERT_TRUE(rest.ok()) << rest.error().toStdString();
    EXPECT_EQ(links(rest.value()), (QStringList{u"l4"_s}));
    // The claimed flag follows each row's claim: only l4 was claimed.
    EXPECT_FALSE(first.value().at(0).claimed);
    EXPECT_TRUE(rest.value().at(0).claimed);

    // A query on a missing table makes the read return an error and the count return -1.
    const ListViewQuery broken{u"SELECT ID FROM nowhere ORDER BY ID"_s, {}};
    const Result<QList<ListedProduct>> failed = store().readListView(broken, 0, 10);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(store().countListView(broken), -1);
}

// PromoteAddress moves an address to the front, or adds it there when it is new, and returns
// whether the list changed. Promoting a, which is already first, changes nothing.
TEST(AddressHistory, PromotesToTheTopAndReportsChanges)
{
    QStringList history{u"a"_s, u"b"_s, u"c"_s};
    EXPECT_FALSE(PromoteAddress(history, u"a"_s));
    EXPECT_TRUE(PromoteAddress(history, u"c"_s));
    EXPECT_EQ(history, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_TRUE(PromoteAddress(history, u"d"_s));
    EXPECT_EQ(history, (QStringList{u"d"_s, u"c"_s, u"a"_s, u"b"_s}));
}

} // namespace
} // namespace rs
