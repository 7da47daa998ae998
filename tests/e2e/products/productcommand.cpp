/*
 * Provides the shared setup for the product command tests: the settings each test starts from, and
 * helpers that run the program's list and products subcommands. Both helpers pass the same save
 * path, so a list run followed by a products run work on one goods.csv. babyLinks reads back the
 * product addresses that are still listed.
 */
#include "productcommand.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {

QMap<QString, QString> ProductCommandTest::defaultSettings() const
{
    return {
        {u"UPDATEINFO/ListError"_s, u"5"_s},
        {u"UPDATEINFO/DBListThreadNum"_s, u"5"_s},
        {u"UPDATEINFO/StartPage"_s, u"1"_s},
        {u"UPDATEINFO/EndPage"_s, u"100000"_s},
        {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s},
        {u"UPDATEINFO/DBThreadNum"_s, u"4"_s},
        {u"UPDATEINFO/BabyError"_s, u"2"_s},
        // No pictures: the picture steps are not what these tests look at.
        {u"UPDATEINFO/DownLoadImageMode"_s, u"2"_s},
        {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
    };
}

CommandResult ProductCommandTest::list(const QString &address)
{
    // The address comes before --save, so each call lists exactly one shop or product page into
    // the list that the next products run works through.
    return runProgram({u"list"_s, address, u"--save"_s, saveFile()});
}

CommandResult ProductCommandTest::products(const QStringList &extra, const LineCallback &onLine)
{
    // The extra options such as --append or --replace are added after --save; with none, the run
    // meets an existing save file without a choice.
    return runProgram(QStringList{u"products"_s, u"--save"_s, saveFile()} + extra, onLine);
}

void ProductCommandTest::listProducts(const QStringList &links)
{
    for (const QString &link : links) {
        const CommandResult listed = list(link);
        // This is an ASSERT inside a void helper, so a failed list run ends only this helper; the
        // calling test goes on to its products run and fails there.
        ASSERT_TRUE(listed.finished && listed.exitCode == 0) << listed.dump().toStdString();
    }
}

QStringList ProductCommandTest::babyLinks() const
{
    QStringList links;
    // The links keep babyRows' order, so callers that compare them against a fixed order sort them
    // first or expect a single entry.
    for (const BabyRow &row : babyRows())
        links.append(row.link);
    return links;
}

} // namespace rs::test
