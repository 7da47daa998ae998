// Collecting only what is new, end to end: a shop is collected and written, grows on the local site, and is
// collected again with the option on (by the flag or by settings.ini) and off; the export record is exported and
// forgotten with the history command.

#include "productcommand.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

// Runs the program end to end against the local site: each test collects the generated shop
// main3x4 with `list`, writes it with `products`, then grows the shop and lists again with the
// only-new option set by flag, by settings.ini or not at all. Results are checked through the
// links babyLinks() returns after a list, the V4 save file, and the export record read back with
// `history export`. All helpers share the data folder m_data, so collectAndWriteTheShop must run
// first to fill the record that later lists skip against.
constexpr int ExitCompleted = 0;
constexpr int ExitRefused = 2;

const QString Shop = u"http://main3x4.1688.com/"_s;

// Every comparison of link lists goes through this, so the order in which the program lists or
// writes products never matters.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// The links of the generated shop main3x4 (3 pages of 4), and of the new offers its growth adds.
QStringList shopLinks()
{
    QStringList links;
    // Offer numbers are 7000000 + page * 1000 + index, e.g. page 2, item 3 gives 7002003; 12 links
    // in all.
    for (int page = 1; page <= 3; ++page) {
        for (int index = 1; index <= 4; ++index)
            links.append(productLink(QString::number(7000000 + page * 1000 + index)));
    }
    return sorted(links);
}
QStringList newLinks(int count)
{
    QStringList links;
    // Growth numbers count up from 7000001, below the shop's first number 7001001, so up to 1000
    // new links never collide with the original ones.
    for (int k = 1; k <= count; ++k)
        links.append(productLink(QString::number(7000000 + k)));
    return sorted(links);
}

class OnlyNew : public ProductCommandTest
{
protected:
    QString secondSaveFile() const { return m_data.filePath(u"out/new.csv"_s); }

    CommandResult listInto(const QString &saveFile, const QStringList &extra = {})
    {
        return runProgram(QStringList{u"list"_s, Shop, u"--save"_s, saveFile} + extra);
    }
    CommandResult writeProducts(const QString &saveFile) { return runProgram({u"products"_s, u"--save"_s, saveFile}); }
    // Fails the current test if the save file cannot be read in the V4 layout, and still returns
    // whatever links it got.
    QStringList written(const QString &saveFile)
    {
        const SaveFileContent content = readSaveFile(saveFile, Layout::V4);
        EXPECT_TRUE(content.ok()) << content.error.toStdString();
        return sorted(content.links(Layout::V4));
    }
    // The record as `history export` writes it: one line per entry after the header, the link in the second field.
    QStringList recordedLinks()
    {
        const QString csv = m_data.filePath(u"record.csv"_s);
        const CommandResult exported = runProgram({u"history"_s, u"export"_s, csv});
        EXPECT_EQ(exported.exitCode, ExitCompleted) << exported.dump().toStdString();
        QFile file(csv);
        // An export that wrote nothing gives an empty list, so the caller's comparison fails
        // instead of the read.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        // Drops the three-byte UTF-8 byte order mark checked above; lines end in CRLF, and
        // skipping empty parts keeps a trailing line end from adding an entry.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), u"产品编号,产品链接,保存文件,导出时间"_s);
        QStringList links;
        for (qsizetype i = 1; i < lines.size(); ++i)
            links.append(lines.at(i).section(u"\",\""_s, 1, 1));
        return sorted(links);
    }

    // Collects the shop and writes every product into the first save file.
    void collectAndWriteTheShop()
    {
        const CommandResult listed = listInto(saveFile());
        ASSERT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
        const CommandResult run = writeProducts(saveFile());
        ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
        ASSERT_EQ(written(saveFile()), shopLinks());
        ASSERT_TRUE(babyLinks().isEmpty());
    }
};

TEST_F(OnlyNew, AGrownShopGivesExactlyItsNewProductsWhenTheOptionIsOn)
{
    struct Case
    {
        const char *name;
        QMap<QString, QString> settings;
        QStringList flags;
    };
    const Case cases[] = {
        {"the flag", {}, {u"--only-new"_s}},
        {"the option in settings.ini", {{u"UPDATEINFO/OnlyNewProducts"_s, u"1"_s}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over: request counts and growth reset, no output folder, an empty
        // record, and the option off so the first collection lists all 12 products.
        site().reset();
        QDir(m_data.filePath(u"out"_s)).removeRecursively();
        ASSERT_EQ(runProgram({u"history"_s, u"clear"_s}).exitCode, ExitCompleted);
        writeSettings({{u"UPDATEINFO/OnlyNewProducts"_s, u"0"_s}});

        collectAndWriteTheShop();
        EXPECT_EQ(recordedLinks(), shopLinks());

        site().growShop(u"main3x4"_s, 3);
        // writeSettings runs before the second list so the settings.ini case turns the option on
        // only for it; the flag case passes an empty map.
        writeSettings(c.settings);
        const CommandResult again = listInto(secondSaveFile(), c.flags);
        ASSERT_EQ(again.exitCode, ExitCompleted) << again.dump().toStdString();
        EXPECT_EQ(sorted(babyLinks()), newLinks(3));
        // The 12 original products are in the record and skipped; only the 3 grown ones remain.
        EXPECT_TRUE(again.hasLine(u"其中 12 个产品以前已导出，已跳过"_s)) << again.dump().toStdString();
        EXPECT_TRUE(again.hasLine(u"产品总数：3"_s)) << again.dump().toStdString();

        const CommandResult run = writeProducts(secondSaveFile());
        ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
        EXPECT_EQ(written(secondSaveFile()), newLinks(3));
        EXPECT_EQ(recordedLinks(), sorted(shopLinks() + newLinks(3)));

        // Nothing is new now.
        const CommandResult third = listInto(secondSaveFile(), c.flags);
        // 12 + 3 = 15, since the second write added the new ones to the record.
        EXPECT_TRUE(third.hasLine(u"其中 15 个产品以前已导出，已跳过"_s)) << third.dump().toStdString();
        EXPECT_TRUE(babyLinks().isEmpty());
    }
}

TEST_F(OnlyNew, WithTheOptionOffEveryProductIsListedAsBefore)
{
    collectAndWriteTheShop();
    site().growShop(u"main3x4"_s, 2);
    const CommandResult again = listInto(secondSaveFile());
    ASSERT_EQ(again.exitCode, ExitCompleted) << again.dump().toStdString();
    // With the option off nothing is skipped: 12 + 2 = 14 links, including the already exported
    // ones.
    EXPECT_EQ(sorted(babyLinks()), sorted(shopLinks() + newLinks(2)));
    EXPECT_TRUE(again.linesWith(u"以前已导出"_s).isEmpty()) << again.dump().toStdString();
    const CommandResult run = writeProducts(secondSaveFile());
    ASSERT_EQ(run.exitCode, ExitCompleted) << run.dump().toStdString();
    EXPECT_EQ(written(secondSaveFile()), sorted(shopLinks() + newLinks(2)));
}

TEST_F(OnlyNew, ASingleProductAddressIsStoredEvenWhenExportedBefore)
{
    collectAndWriteTheShop();
    // Another link form of an exported offer, asked for by name.
    const QString link = u"http://detail.1688.com/buyer/offerdetail/7001001.html"_s;
    const CommandResult listed = runProgram({u"list"_s, link, u"--save"_s, secondSaveFile(), u"--only-new"_s});
    ASSERT_EQ(listed.exitCode, ExitCompleted) << listed.dump().toStdString();
    EXPECT_EQ(babyLinks(), QStringList{link});
}

TEST_F(OnlyNew, HistoryClearForgetsWhatWasExportedBeforeTheDay)
{
    collectAndWriteTheShop();
    // Entries written today survive a clear before today and go with a clear before tomorrow.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);

    const CommandResult kept = runProgram({u"history"_s, u"clear"_s, u"--before"_s, today});
    EXPECT_EQ(kept.exitCode, ExitCompleted) << kept.dump().toStdString();
    EXPECT_EQ(recordedLinks(), shopLinks());

    const CommandResult cleared = runProgram({u"history"_s, u"clear"_s, u"--before"_s, tomorrow});
    EXPECT_EQ(cleared.exitCode, ExitCompleted) << cleared.dump().toStdString();
    EXPECT_TRUE(recordedLinks().isEmpty());

    // Forgotten products are new again.
    const CommandResult again = listInto(secondSaveFile(), {u"--only-new"_s});
    // After the record was emptied, no product is skipped and all 12 are listed again.
    EXPECT_TRUE(again.hasLine(u"其中 0 个产品以前已导出，已跳过"_s)) << again.dump().toStdString();
    EXPECT_EQ(sorted(babyLinks()), shopLinks());
}

TEST_F(OnlyNew, HistoryCommandsThatCannotRunAreRefusedWithTheReason)
{
    struct Case
    {
        QStringList arguments;
        QString reason;
    };
    const Case cases[] = {
        {{u"history"_s}, u"缺少 history 的操作"_s},
        {{u"history"_s, u"forget"_s}, u"未知的操作：forget"_s},
        {{u"history"_s, u"clear"_s, u"--before"_s}, u"--before 缺少参数"_s},
        {{u"history"_s, u"clear"_s, u"--before"_s, u"2024-13-01"_s}, u"日期格式不正确"_s},
        {{u"history"_s, u"clear"_s, u"all"_s}, u"多余的参数：all"_s},
        {{u"history"_s, u"export"_s}, u"缺少要写入的文件"_s},
        {{u"history"_s, u"export"_s, m_data.filePath(u"no/such/folder/record.csv"_s)}, u"写入文件失败"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandResult refused = runProgram(c.arguments);
        // Each malformed or failing history call must end with the refused code and name its
        // reason on stderr.
        EXPECT_EQ(refused.exitCode, ExitRefused) << refused.dump().toStdString();
        EXPECT_TRUE(refused.err.contains(c.reason)) << refused.dump().toStdString();
    }
}

} // namespace
} // namespace rs::test
