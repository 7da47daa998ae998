/*
 * Tests DataModule::startUp on files that are missing, cannot be written, are not a database, are
 * empty or are damaged, and checks which step each failure is reported at. A start-up result
 * carries the failed step and an error text. prefix() turns the step into the head of the message.
 * Damaged files are made by filling a database with rows, closing it, and then overwriting a byte
 * range in place.
 */
#include "foundation/database/datamodule.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Step = rs::DatabaseStartup::Step;

// A database with all tables and some rows in every page, closed so that everything is in the main file.
void makeFilledDatabase(const QString &path)
{
    // 3000 rows in one transaction make the file large enough that the damaged range used below
    // falls inside it.
    rs::DataModule dm;
    ASSERT_TRUE(dm.startUp(path).ok());
    rs::Transaction transaction(dm.db());
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(dm.db()
                        .exec(u"INSERT INTO baby(宝贝名称, 宝贝链接, FileName, IsDL) VALUES(?, ?, 'f', 0)"_s,
                              {u"产品 %1"_s.arg(i), u"http://example.invalid/offer/%1.html"_s.arg(i)})
                        .ok());
    }
    ASSERT_TRUE(transaction.commit().ok());
    ASSERT_TRUE(dm.CloseDatabase().ok());
}

// ReadWrite keeps the rest of the file and its length. WriteOnly would truncate the file.
void overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(DatabaseStartup, PrefixesNameTheFailedStep)
{
    EXPECT_EQ((rs::DatabaseStartup{Step::Create, u"x"_s}.prefix()), u"创建数据库失败，错误信息："_s);
    EXPECT_EQ((rs::DatabaseStartup{Step::Open, u"x"_s}.prefix()), u"打开数据库失败，错误信息："_s);
    EXPECT_EQ((rs::DatabaseStartup{Step::Tables, u"x"_s}.prefix()), u"创建数据表格失败，错误信息："_s);
    // A default start-up has no failed step, and its prefix is empty.
    EXPECT_TRUE(rs::DatabaseStartup{}.prefix().isEmpty());
}

TEST(DatabaseStartup, FolderThatCannotHoldTheFileFailsAtCreate)
{
    rs::test::TempDir dir;
    rs::DataModule dm;
    // The parent folders are not made, so the failure is reported at the Create step and the
    // connection stays closed.
    const rs::DatabaseStartup startup = dm.startUp(dir.filePath(u"missing/folder/DB.MDB"_s));
    EXPECT_EQ(startup.failedStep, Step::Create);
    EXPECT_FALSE(startup.error.isEmpty());
    EXPECT_FALSE(dm.db().isOpen());
}

TEST(DatabaseStartup, FileThatIsNoDatabaseFailsAtOpen)
{
    rs::test::TempDir dir;
    const QString path = dir.filePath(u"DB.MDB"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 bytes of text and filler that do not form a database. The file exists, so the failure
    // comes at opening, not at creating.
    file.write(QByteArray("Standard Jet DB").leftJustified(8192, '\x07'));
    file.close();

    rs::DataModule dm;
    const rs::DatabaseStartup startup = dm.startUp(path);
    EXPECT_EQ(startup.failedStep, Step::Open);
    EXPECT_FALSE(startup.error.isEmpty());
    EXPECT_FALSE(dm.db().isOpen());
    // The file is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("Standard Jet DB"));
}

// Damage in different places of the file: every case ends in a clear error at some step or statement.
struct Damage
{
    const char *name;
    qint64 offset;
    int length;
    Step expectedStep; // None: start-up may pass, the damage shows when the rows are read
};

class DamagedDatabase : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedDatabase, GivesAClearError)
{
    rs::test::TempDir dir;
    const QString path = dir.filePath(u"DB.MDB"_s);
    makeFilledDatabase(path);
    // Fills the chosen range with the single byte 0xA5.
    overwrite(path, GetParam().offset, QByteArray(GetParam().length, '\xA5'));

    rs::DataModule dm;
    const rs::DatabaseStartup startup = dm.startUp(path);
    // For damage to the header or the schema page, start-up itself must fail at the named step,
    // and the test ends there.
    if (GetParam().expectedStep != Step::None) {
        EXPECT_EQ(startup.failedStep, GetParam().expectedStep) << startup.error.toStdString();
        EXPECT_FALSE(startup.error.isEmpty());
        return;
    }
    QString error = startup.error;
    if (startup.ok()) {
        // The ORDER BY forces every row of baby to be read. A read error ends next() early and
        // shows in error().
        rs::Statement rows = dm.db().prepare(u"SELECT 宝贝名称, 宝贝链接 FROM baby ORDER BY 宝贝链接"_s);
        while (rows.next()) {
        }
        error = rows.error();
        if (error.isEmpty()) {
            // If reading finds no error, integrity_check walks the whole file. Its result is "ok"
            // only for an undamaged file; any other text becomes the error.
            rs::Result<void> checked;
            const QVariant integrity = dm.db().scalar(u"PRAGMA integrity_check"_s, {}, &checked);
            error =
                checked.ok() ? (integrity.toString() == u"ok"_s ? QString() : integrity.toString()) : checked.error();
        }
    }
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Places, DamagedDatabase,
                         ::testing::Values(Damage{"header", 0, 100, Step::Open},
                                           Damage{"schema page", 100, 3900, Step::Open},
                                           Damage{"data pages", 20000, 30000, Step::None}),
                         [](const auto &param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(DatabaseStartup, EmptyFileIsTakenAsAnEmptyDatabase)
{
    rs::test::TempDir dir;
    const QString path = dir.filePath(u"DB.MDB"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    rs::DataModule dm;
    const rs::DatabaseStartup startup = dm.startUp(path);
    ASSERT_TRUE(startup.ok()) << startup.error.toStdString();
    // An empty file opens as a database with no tables, and start-up then makes all of them,
    // DataID included.
    EXPECT_TRUE(dm.TableExists(u"DataID"_s).exists);
}

} // namespace
