/*
 * Tests the schema layer: creating a database file, making the required tables only where they are
 * missing, checking whether a table exists, storing yes/no columns as -1 or 0, and copying a set
 * of keys into the DataID scratch table. The SchemaTest fixture gives each test a fresh temporary
 * folder and a path in it. A test that uses m_db must first call createEmpty, which both creates
 * the file and opens it. Tests that go through DataModule::startUp get the file and all tables in
 * one call. createEmpty is used where a test wants a database without its tables.
 */
#include "foundation/database/database.h"
#include "foundation/database/datamodule.h"
#include "foundation/database/schema.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Lists every table name, sorted by name, so two snapshots of the schema can be compared for
// equality. sqlite_master holds one row per table, index, view and trigger, and the type filter
// keeps only the tables.
QStringList tablesOf(rs::Database &db)
{
    QStringList names;
    rs::Statement list = db.prepare(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s);
    while (list.next())
        names.append(list.text(0));
    return names;
}

class SchemaTest : public ::testing::Test
{
protected:
    // Only the path is set here. The file itself is made by createEmpty or by a start-up inside
    // the test, so a test can also start with no file at all.
    void SetUp() override { m_path = m_dir.filePath(u"DB.MDB"_s); }

    // An ASSERT_TRUE in a helper returns only from the helper, not from the test. After a failure
    // here the calling test runs on with m_db closed.
    void createEmpty()
    {
        ASSERT_TRUE(rs::CreateDatabase(m_path).ok());
        ASSERT_TRUE(m_db.open(m_path).ok());
    }

    // m_dir is declared first, so it is destroyed after m_path and m_db.
    rs::test::TempDir m_dir;
    QString m_path;
    rs::Database m_db;
};

TEST_F(SchemaTest, FirstStartMakesTheFileAndAllTables)
{
    rs::DataModule dm;
    // startUp on a missing file creates the file, opens it and makes the tables. Its error text
    // describes any failure.
    const rs::DatabaseStartup startup = dm.startUp(m_path);
    ASSERT_TRUE(startup.ok()) << startup.error.toStdString();
    EXPECT_TRUE(QFile::exists(m_path));
    for (const QString &name : rs::RequiredTables())
        EXPECT_TRUE(dm.TableExists(name).exists) << name.toStdString();
    // Pins the number of required tables, so adding a table to RequiredTables or removing one
    // means updating this count.
    EXPECT_EQ(rs::RequiredTables().size(), 14);
    // BabyDataID is checked as a name that must not be among the tables made.
    EXPECT_FALSE(dm.TableExists(u"BabyDataID"_s).exists);

    // A second start finds everything in place and changes nothing.
    ASSERT_TRUE(dm.CloseDatabase().ok());
    // The snapshot is taken through a separate connection after CloseDatabase, so it reads the
    // file as it was written.
    const QStringList before = [&] {
        rs::Database db;
        EXPECT_TRUE(db.open(m_path).ok());
        return tablesOf(db);
    }();
    rs::DataModule again;
    ASSERT_TRUE(again.startUp(m_path).ok());
    // Equal lists show that the second start-up neither added nor dropped a table.
    EXPECT_EQ(tablesOf(again.db()), before);
}

TEST_F(SchemaTest, CreateRefusesAnExistingFile)
{
    createEmpty();
    // The extra table shows that the refused create leaves the existing file's contents in place.
    ASSERT_TRUE(m_db.exec(u"CREATE TABLE keep(x)"_s).ok());
    const rs::Result<void> again = rs::CreateDatabase(m_path);
    EXPECT_FALSE(again.ok());
    EXPECT_FALSE(again.error().isEmpty());
    EXPECT_TRUE(rs::TableExists(m_db, u"keep"_s).exists);
}

TEST_F(SchemaTest, OnlyTheMissingTableIsMade)
{
    {
        rs::DataModule dm;
        ASSERT_TRUE(dm.startUp(m_path).ok());
        // Rows in two tables are there to prove that EnsureTables neither recreates nor empties a
        // table that already exists.
        ASSERT_TRUE(dm.db().exec(u"INSERT INTO baby(宝贝名称, FileName, IsDL) VALUES('t', 'f', 0)"_s).ok());
        ASSERT_TRUE(dm.db().exec(u"INSERT INTO AliCat(cID, cName) VALUES(5, 'c')"_s).ok());
        // Only DataID goes missing, so EnsureTables has exactly one table to make.
        ASSERT_TRUE(dm.db().exec(u"DROP TABLE DataID"_s).ok());
    }
    ASSERT_TRUE(m_db.open(m_path).ok());
    // The stored CREATE text of baby is compared after EnsureTables to show the table was not
    // altered.
    const QString babySql = m_db.scalar(u"SELECT sql FROM sqlite_master WHERE name = 'baby'"_s).toString();

    ASSERT_TRUE(rs::EnsureTables(m_db).ok());
    EXPECT_TRUE(rs::TableExists(m_db, u"DataID"_s).exists);
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby"_s).toLongLong(), 1);
    EXPECT_EQ(m_db.scalar(u"SELECT cName FROM AliCat WHERE cID = 5"_s).toString(), u"c"_s);
    EXPECT_EQ(m_db.scalar(u"SELECT sql FROM sqlite_master WHERE name = 'baby'"_s).toString(), babySql);
}

// A table that exists under any spelling of its name is taken as it is, whatever its columns.
TEST_F(SchemaTest, ExistingTableCountsWithoutRegardToCase)
{
    createEmpty();
    // An upper-case name with columns unlike the required ones. EnsureTables must take it as baby
    // and not add a second table.
    ASSERT_TRUE(m_db.exec(u"CREATE TABLE BABY (other TEXT)"_s).ok());
    ASSERT_TRUE(m_db.exec(u"INSERT INTO BABY VALUES ('kept')"_s).ok());

    const rs::Result<void> result = rs::EnsureTables(m_db);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_TRUE(rs::TableExists(m_db, u"baby"_s).exists);
    EXPECT_TRUE(rs::TableExists(m_db, u"Baby"_s).exists);
    EXPECT_EQ(m_db.scalar(u"SELECT sql FROM sqlite_master WHERE name = 'BABY'"_s).toString(),
              u"CREATE TABLE BABY (other TEXT)"_s);
    EXPECT_EQ(m_db.scalar(u"SELECT other FROM baby"_s).toString(), u"kept"_s);
    // Exactly one table matches baby in any case, so no lower-case copy was added.
    EXPECT_EQ(tablesOf(m_db).filter(u"baby"_s, Qt::CaseInsensitive).size(), 1);
}

TEST_F(SchemaTest, TableExistsSeesSystemTablesAndReportsErrors)
{
    createEmpty();
    // sqlite_master is found as well, so TableExists is not limited to the tables the program
    // makes.
    EXPECT_TRUE(rs::TableExists(m_db, u"sqlite_master"_s).exists);
    EXPECT_FALSE(rs::TableExists(m_db, u"images"_s).exists);
    // A Database that was never opened. The check must give exists false together with an error
    // text.
    rs::Database closed;
    const rs::TableCheck check = rs::TableExists(closed, u"images"_s);
    EXPECT_FALSE(check.exists);
    EXPECT_FALSE(check.error.isEmpty());
}

TEST_F(SchemaTest, FailureKeepsTheTablesMadeBefore)
{
    createEmpty();
    // A view under the name of an index the images table needs makes that table's creation fail.
    ASSERT_TRUE(m_db.exec(u"CREATE VIEW images_weburl AS SELECT 1"_s).ok());
    // The results below show that tables are made one after another: baby is made before images,
    // and AliCat after it. The failure at images ends the run, and tables made before it stay.
    const rs::Result<void> result = rs::EnsureTables(m_db);
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(rs::TableExists(m_db, u"baby"_s).exists);
    EXPECT_FALSE(rs::TableExists(m_db, u"images"_s).exists); // made in one piece or not at all
    EXPECT_FALSE(rs::TableExists(m_db, u"AliCat"_s).exists);

    // A name that is not among the known tables is refused.
    EXPECT_FALSE(rs::EnsureTables(m_db, {u"NoSuchTable"_s}).ok());
}

// Yes/no columns: a 1 (or any nonzero value) written reads back as -1, NULL as 0, and "= -1" finds yes.
struct YesNoCase
{
    const char16_t *table;
    const char16_t *column;
};

class YesNoTest : public SchemaTest, public ::testing::WithParamInterface<YesNoCase>
{
};

// Each case writes one value into a new row through a bound parameter, then reads it back three
// ways: as an integer, through Statement::yes, and with the = -1 test that queries use. For
// example, the text "1" is stored as -1 and is found by = -1. An empty QVariant (NULL) reads as 0
// and is not found.
TEST_P(YesNoTest, OneIsStoredAsMinusOne)
{
    createEmpty();
    ASSERT_TRUE(rs::EnsureTables(m_db).ok());
    const QString table = QString::fromUtf16(GetParam().table);
    const QString column = QString::fromUtf16(GetParam().column);
    // Table and column come from the parameters and go into the SQL text through arg. Only the
    // values are bound.
    const QString insert = u"INSERT INTO %1(%2) VALUES(?)"_s.arg(table, column);
    const QString read = u"SELECT %1 FROM %2 WHERE ID = ?"_s.arg(column, table);

    struct Written
    {
        QVariant value;
        qint64 stored;
    };
    const QList<Written> cases{
        {QVariant(qint64(1)), -1}, {QVariant(qint64(-1)), -1}, {QVariant(qint64(7)), -1}, {QVariant(true), -1},
        {QVariant(qint64(0)), 0},  {QVariant(false), 0},       {QVariant(), 0},           {QVariant(u"1"_s), -1},
    };
    for (const Written &written : cases) {
        SCOPED_TRACE(written.value.toString().toStdString());
        ASSERT_TRUE(m_db.exec(insert, {written.value}).ok());
        // lastInsertId gives the ID of the row just written, so each case reads back only its own
        // row.
        const qint64 id = m_db.lastInsertId();
        rs::Statement row = m_db.prepare(read);
        row.bind(1, id);
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.integer(0), written.stored);
        EXPECT_EQ(row.yes(0), written.stored != 0);
        const QString test = u"SELECT count(*) FROM %1 WHERE ID = ? AND %2 = -1"_s.arg(table, column);
        EXPECT_EQ(m_db.scalar(test, {id}).toLongLong(), written.stored != 0 ? 1 : 0);
    }
    // An update is kept to the convention as well.
    const qint64 id = m_db.lastInsertId();
    ASSERT_TRUE(m_db.exec(u"UPDATE %1 SET %2 = 1 WHERE ID = ?"_s.arg(table, column), {id}).ok());
    EXPECT_EQ(m_db.scalar(read, {id}).toLongLong(), -1);
    ASSERT_TRUE(m_db.exec(u"UPDATE %1 SET %2 = 0 WHERE ID = ?"_s.arg(table, column), {id}).ok());
    EXPECT_EQ(m_db.scalar(read, {id}).toLongLong(), 0);
}

// One run for each of the six yes/no columns listed here.
INSTANTIATE_TEST_SUITE_P(Columns, YesNoTest,
                         ::testing::Values(YesNoCase{u"baby", u"IsDL"}, YesNoCase{u"images", u"IsSuccess"},
                                           YesNoCase{u"AliCat", u"isLower"}, YesNoCase{u"TbCat", u"isLower"},
                                           YesNoCase{u"AliPro", u"isKey"}, YesNoCase{u"TbPro", u"IsCheck"}));

TEST_F(SchemaTest, SelectionToScratchFillsDataIdWithTheSelection)
{
    createEmpty();
    ASSERT_TRUE(rs::EnsureTables(m_db).ok());
    // The test relies on these five rows taking IDs 1 to 5 in the fresh table.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(m_db.exec(u"INSERT INTO baby(宝贝名称, FileName, IsDL) VALUES('t', 'f', 0)"_s).ok());

    // The key " 2 ", blanks included, still selects row 2, and the empty key selects no row, so
    // rows 2 and 4 are deleted. With the key column ID, the fragment starts with "and", ready to
    // be appended to a WHERE clause.
    rs::ScratchSelection product = rs::SelectionToScratch(m_db, {u" 2 "_s, u""_s, u"4"_s}, u"ID"_s);
    ASSERT_TRUE(product.ok) << product.error.toStdString();
    EXPECT_EQ(product.fragment, u" and ID in (select ID from DataID)"_s);
    ASSERT_TRUE(m_db.exec(u"DELETE FROM baby WHERE 1=1"_s + product.fragment).ok());
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby"_s).toLongLong(), 3);
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby WHERE ID IN (2, 4)"_s).toLongLong(), 0);

    // Any other key column gives a bare in-clause without "and". firstKey is the first key as
    // given, 5 here, not the smallest.
    rs::ScratchSelection mapping = rs::SelectionToScratch(m_db, {u"5"_s, u"1"_s}, u"mid"_s);
    ASSERT_TRUE(mapping.ok);
    EXPECT_EQ(mapping.fragment, u" in (select ID from DataID)"_s);
    EXPECT_EQ(mapping.firstKey, 5);
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM DataID"_s).toLongLong(), 2); // emptied before each use

    // Nothing selected: DataID is empty and a statement with the fragment touches no row.
    rs::ScratchSelection none = rs::SelectionToScratch(m_db, {}, u"ID"_s);
    ASSERT_TRUE(none.ok);
    // With no keys, firstKey is 0.
    EXPECT_EQ(none.firstKey, 0);
    ASSERT_TRUE(m_db.exec(u"DELETE FROM baby WHERE 1=1"_s + none.fragment).ok());
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby"_s).toLongLong(), 3);

    // A key that is no number is stored as given and matches nothing.
    rs::ScratchSelection odd = rs::SelectionToScratch(m_db, {u"1) OR (1=1"_s}, u"ID"_s);
    ASSERT_TRUE(odd.ok);
    // The fragment is the same subquery, so the text only sits in DataID as a value and deletes
    // nothing.
    ASSERT_TRUE(m_db.exec(u"DELETE FROM baby WHERE 1=1"_s + odd.fragment).ok());
    EXPECT_EQ(m_db.scalar(u"SELECT count(*) FROM baby"_s).toLongLong(), 3);
}

TEST_F(SchemaTest, FailedScratchGivesNoFragment)
{
    createEmpty(); // no DataID table
    const rs::ScratchSelection selection = rs::SelectionToScratch(m_db, {u"1"_s}, u"ID"_s);
    EXPECT_FALSE(selection.ok);
    EXPECT_FALSE(selection.error.isEmpty());
    // When ok is false the fragment is empty, so nothing may be appended from a failed selection.
    EXPECT_TRUE(selection.fragment.isEmpty());
}

} // namespace
