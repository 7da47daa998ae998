/*
 * Shared steps of the feature runs. listPages adds each named page to the list with its own `list`
 * run into the save file, products runs `products` on that file, and runPages chains the two.
 * defaultSettings supplies the base settings that fixtures extend and override.
 */
#include "featurerun.h"

using namespace Qt::StringLiterals;

namespace rs::test {

QMap<QString, QString> FeatureRunTest::defaultSettings() const
{
    return {
        {u"UPDATEINFO/ListError"_s, u"5"_s},    {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s}, {u"UPDATEINFO/ImageTimeout"_s, u"20"_s},
        {u"UPDATEINFO/DBThreadNum"_s, u"4"_s},  {u"UPDATEINFO/BabyError"_s, u"1"_s},
        {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
    };
}

void FeatureRunTest::listPages(const QStringList &names)
{
    for (const QString &name : names) {
        const CommandResult listed = runProgram({u"list"_s, productLink(name), u"--save"_s, saveFile()});
        // A failed list run returns from listPages only, so the later names stay unlisted and
        // runPages still goes on to run products.
        ASSERT_TRUE(listed.finished && listed.exitCode == 0) << listed.dump().toStdString();
    }
}

CommandResult FeatureRunTest::products(const QStringList &extra)
{
    return runProgram(QStringList{u"products"_s, u"--save"_s, saveFile()} + extra);
}

CommandResult FeatureRunTest::runPages(const QStringList &names, const QStringList &extra)
{
    listPages(names);
    const CommandResult run = products(extra);
    // An unfinished or failed run is only recorded, so callers still get the result and its output
    // to inspect.
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.dump().toStdString();
    return run;
}

QStringList FeatureRunTest::babyLinks() const
{
    QStringList links;
    for (const BabyRow &row : babyRows())
        links.append(row.link);
    return links;
}

} // namespace rs::test
