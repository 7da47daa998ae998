// The export record: the offer key of every link form, recording a written product together with its removal from
// the list (all or nothing), what the list run asks of it, forgetting it and its CSV file.

#include "foundation/database/datamodule.h"
#include "listing/exportrecord.h"
#include "listing/productstore.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// OfferKey takes the run of ASCII digits that ends the link's file name before ".html", after
// trimming spaces and dropping a query or fragment, whatever link form holds it. When no such
// number ends the link, as with full-width digits or a name without digits, the link comes back
// unchanged. A null link gives a null key.
TEST(OfferKey, EveryLinkFormOfAnOfferGivesItsNumber)
{
    const std::pair<QString, QString> cases[] = {
        {u"http://detail.1688.com/offer/7001001.html"_s, u"7001001"_s},
        {u"http://detail.1688.com/buyer/offerdetail/7001001.html"_s, u"7001001"_s},
        {u"http://detailp4p.1688.com/offer/7001001.html?spm=a2615.2177701.0.0"_s, u"7001001"_s},
        {u"  http://detail.1688.com/offer/7001001.html#desc  "_s, u"7001001"_s},
        {u"http://shop.1688.com/athena/offerdetail/sale/shop-7001001.html"_s, u"7001001"_s},
        {u"http://detail.1688.com/offer/9000000001001.html"_s, u"9000000001001"_s},
        // Digits of the host or the folders are no offer number.
        {u"http://detail.1688.com/2024/offer/rel-huge.html"_s, u"http://detail.1688.com/2024/offer/rel-huge.html"_s},
        {u"http://detail.1688.com/offer/７００.html"_s, u"http://detail.1688.com/offer/７００.html"_s},
        {QString(), QString()},
    };
    // Each failing case prints its link, so the broken form is named.
    for (const auto &[link, key] : cases)
        EXPECT_EQ(OfferKey(link), key) << link.toStdString();
}

// Each test starts a data module on a database file in its own temporary folder, so no entries or
// listed rows carry over between tests. An ASSERT failing in SetUp ends that test before its body
// runs.
class ExportRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DatabaseStartup started = m_data.startUp(m_dir.filePath(u"DB.MDB"_s));
        ASSERT_TRUE(started.ok()) << started.error.toStdString();
    }

    Database &db() { return m_data.db(); }
    // Each call builds a new ExportRecord over the same database, so what one call writes reaches
    // the next only through the database.
    ExportRecord record() { return ExportRecord(db()); }

    // Lists one product under the given save file and returns its row ID. A failed insert is
    // reported, but the test goes on with ID 0.
    qint64 list(const QString &link, const QString &saveFile = SaveFile)
    {
        const Result<qint64> stored = ProductStore(db()).InsertProduct(u"产品"_s, link, saveFile);
        EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        return stored.valueOr(0);
    }
    // The links of the list table in ID order, which is the order the tests listed them in.
    QStringList listedLinks()
    {
        QStringList links;
        Statement rows = db().prepare(u"SELECT 宝贝链接 FROM baby ORDER BY ID"_s);
        while (rows.next())
            links.append(rows.text(0));
        return links;
    }
    // An error from entries() is reported and read as no entries, so the emptiness checks still
    // run.
    QList<ExportedProduct> entries()
    {
        const Result<QList<ExportedProduct>> all = record().entries();
        EXPECT_TRUE(all.ok()) << all.error().toStdString();
        return all.ok() ? all.value() : QList<ExportedProduct>();
    }

    static inline const QString SaveFile = u"/home/seller/out/清单.csv"_s;
    // The time carries seconds, so the equality checks below also show that seconds survive the
    // record.
    static inline const QDateTime At = QDateTime(QDate(2024, 6, 1), QTime(9, 30, 5));

    test::TempDir m_dir;
    DataModule m_data;
};

TEST_F(ExportRecordTest, AWrittenProductIsRecordedAndLeavesTheList)
{
    const qint64 first = list(u"http://detail.1688.com/offer/7001001.html"_s);
    list(u"http://detail.1688.com/offer/7001002.html"_s);

    // recordAndRemove takes the list row's ID, the file the product was written to and the export
    // time.
    ASSERT_TRUE(record().recordAndRemove(first, SaveFile, At).ok());

    EXPECT_EQ(listedLinks(), QStringList{u"http://detail.1688.com/offer/7001002.html"_s});
    const QList<ExportedProduct> all = entries();
    ASSERT_EQ(all.size(), 1);
    // The entry's offer ID is the OfferKey of the row's link, here 7001001.
    EXPECT_EQ(all.at(0).offerId, u"7001001"_s);
    EXPECT_EQ(all.at(0).link, u"http://detail.1688.com/offer/7001001.html"_s);
    EXPECT_EQ(all.at(0).saveFile, SaveFile);
    EXPECT_EQ(all.at(0).exportedAt, At);
    // Another link form of the same offer is the same product.
    EXPECT_TRUE(record().contains(OfferKey(u"http://detail.1688.com/buyer/offerdetail/7001001.html"_s)).value());
    EXPECT_FALSE(record().contains(OfferKey(u"http://detail.1688.com/offer/7001002.html"_s)).value());
}

TEST_F(ExportRecordTest, ARowThatIsGoneIsNotRecorded)
{
    const qint64 id = list(u"http://detail.1688.com/offer/7001001.html"_s);
    ASSERT_TRUE(record().recordAndRemove(id, SaveFile, At).ok());
    // The row is gone after the first call, so the second call still succeeds but writes no entry,
    // and one entry is left.
    ASSERT_TRUE(record().recordAndRemove(id, SaveFile, At).ok());
    EXPECT_EQ(entries().size(), 1);
}

// The removal and the record are one transaction: when either cannot be written, the product stays listed and
// unrecorded.
TEST_F(ExportRecordTest, NeitherRecordedNorRemovedWhenOneOfThemFails)
{
    const qint64 id = list(u"http://detail.1688.com/offer/7001001.html"_s);

    // The record refuses the entry.
    ASSERT_TRUE(db().execScript(u"CREATE TRIGGER refuse_record BEFORE INSERT ON ExportedProducts "
                                u"BEGIN SELECT RAISE(ABORT, 'record refused'); END"_s)
                    .ok());
    // The trigger aborts the insert into ExportedProducts, so the call fails and the row it would
    // have removed is still listed.
    EXPECT_FALSE(record().recordAndRemove(id, SaveFile, At).ok());
    EXPECT_EQ(listedLinks().size(), 1);
    EXPECT_TRUE(entries().isEmpty());
    ASSERT_TRUE(db().execScript(u"DROP TRIGGER refuse_record"_s).ok());

    // The list refuses the removal, after the entry was made.
    ASSERT_TRUE(db().execScript(u"CREATE TRIGGER refuse_removal BEFORE DELETE ON baby "
                                u"BEGIN SELECT RAISE(ABORT, 'removal refused'); END"_s)
                    .ok());
    // This time the entry insert passes and only the delete aborts. No entry is left, which shows
    // the insert was rolled back together with the delete.
    EXPECT_FALSE(record().recordAndRemove(id, SaveFile, At).ok());
    EXPECT_EQ(listedLinks().size(), 1);
    EXPECT_TRUE(entries().isEmpty());
}

// recordAndRemoveListed matches rows by link and save file together. Of the two rows with this
// link, only the one under SaveFile is recorded and removed, so the count is 1. The row under the
// other file stays listed, ahead of the other offer.
TEST_F(ExportRecordTest, ARowFoundInTheSaveFileIsRecordedOnlyForThatFile)
{
    const QString link = u"http://detail.1688.com/offer/7001001.html"_s;
    list(link);
    list(link, u"/home/seller/out/别的.csv"_s);
    list(u"http://detail.1688.com/offer/7001002.html"_s);

    const Result<int> recorded = record().recordAndRemoveListed(link, SaveFile, At);
    ASSERT_TRUE(recorded.ok()) << recorded.error().toStdString();
    EXPECT_EQ(recorded.value(), 1);
    EXPECT_EQ(listedLinks(), (QStringList{link, u"http://detail.1688.com/offer/7001002.html"_s}));
    ASSERT_EQ(entries().size(), 1);

    // A link that is no longer listed was recorded when it left the list.
    EXPECT_EQ(record().recordAndRemoveListed(u"http://detail.1688.com/offer/7009999.html"_s, SaveFile, At).value(), 0);
    EXPECT_EQ(entries().size(), 1);
}

// clear(day) forgets the entries exported before that day begins and returns how many it forgot.
// The entry one second before midnight goes, while the one at midnight itself stays, so one is
// forgotten.
TEST_F(ExportRecordTest, ForgettingBeforeADayKeepsThatDayAndLater)
{
    const QDateTime times[] = {
        QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 6, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0)),
        QDateTime(QDate(2024, 7, 2), QTime(8, 0, 0)),
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(
            record()
                .recordAndRemove(list(u"http://detail.1688.com/offer/700100%1.html"_s.arg(i)), SaveFile, times[i])
                .ok());

    const Result<qint64> forgotten = record().clear(QDate(2024, 6, 1));
    ASSERT_TRUE(forgotten.ok()) << forgotten.error().toStdString();
    EXPECT_EQ(forgotten.value(), 1);
    QList<QDateTime> left;
    for (const ExportedProduct &entry : entries())
        left.append(entry.exportedAt);
    EXPECT_EQ(left, (QList<QDateTime>{times[1], times[2], times[3]}));

    // Without a day every entry is forgotten, here the three that were left.
    EXPECT_EQ(record().clear().value(), 3);
    EXPECT_TRUE(entries().isEmpty());
}

// lastExports maps each offer ID it is given to its latest export time over all the offer's link
// forms. The late export is recorded first, so the result must come from the times and not from
// which entry was written last. An offer never exported gets no key at all.
TEST_F(ExportRecordTest, TheLastExportOfEachOfferIsFound)
{
    const QDateTime early(QDate(2024, 6, 1), QTime(9, 0));
    const QDateTime late(QDate(2024, 6, 3), QTime(9, 0));
    ASSERT_TRUE(record().recordAndRemove(list(u"http://detail.1688.com/offer/7001001.html"_s), SaveFile, late).ok());
    ASSERT_TRUE(record()
                    .recordAndRemove(list(u"http://detail.1688.com/buyer/offerdetail/7001001.html"_s), SaveFile, early)
                    .ok());
    ASSERT_TRUE(record().recordAndRemove(list(u"http://detail.1688.com/offer/7001002.html"_s), SaveFile, early).ok());

    const Result<QHash<QString, QDateTime>> last = record().lastExports({u"7001001"_s, u"7001002"_s, u"7001003"_s});
    ASSERT_TRUE(last.ok()) << last.error().toStdString();
    EXPECT_EQ(last.value().value(u"7001001"_s), late);
    EXPECT_EQ(last.value().value(u"7001002"_s), early);
    EXPECT_FALSE(last.value().contains(u"7001003"_s));
}

// ExportRecordCsv writes a UTF-8 byte order mark, an unquoted header and one row per entry. Every
// field is in double quotes, inner quotes are doubled, and a field that starts with =, -, + or @
// gets a leading apostrophe. The time reads as year-month-day and hours:minutes:seconds, and every
// line, the last one too, ends in CRLF.
TEST(ExportRecordCsv, FieldsAreQuotedAndFormulasDisarmed)
{
    const QDateTime at(QDate(2024, 6, 1), QTime(9, 30, 5));
    const QByteArray csv = ExportRecordCsv({
        {u"7001001"_s, u"http://detail.1688.com/offer/7001001.html"_s, u"/out/清单.csv"_s, at},
        {u"=1+1"_s, u"-cmd"_s, u"a \"quoted\", name"_s, at},
        {u"+1"_s, u"@SUM(A1)"_s, QString(), at},
    });
    // These three bytes are the UTF-8 byte order mark, and mid(3) drops them before decoding.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(u"\r\n"_s);
    const QStringList expected = {
        u"产品编号,产品链接,保存文件,导出时间"_s,
        u"\"7001001\",\"http://detail.1688.com/offer/7001001.html\",\"/out/清单.csv\",\"2024-06-01 09:30:05\""_s,
        u"\"'=1+1\",\"'-cmd\",\"a \"\"quoted\"\", name\",\"2024-06-01 09:30:05\""_s,
        u"\"'+1\",\"'@SUM(A1)\",\"\",\"2024-06-01 09:30:05\""_s,
        QString(),
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace rs
