/*
 * Holds the list fixture's default settings, its run helper and the formulas for the local site's
 * generated shops. The tests compare what DB.MDB holds against offerLink, offerTitle and
 * pageAddress, and links() returns the stored links in the order babyRows gives them.
 */
#include "listcommand.h"

using namespace Qt::StringLiterals;

namespace rs::test {

QMap<QString, QString> ListCommandTest::defaultSettings() const
{
    return {
        {u"UPDATEINFO/ListError"_s, u"5"_s},    {u"UPDATEINFO/DBListThreadNum"_s, u"5"_s},
        {u"UPDATEINFO/StartPage"_s, u"1"_s},    {u"UPDATEINFO/EndPage"_s, u"100000"_s},
        {u"UPDATEINFO/PageTimeout"_s, u"20"_s}, {u"UPDATEINFO/AutoDetectMul"_s, u"0"_s},
        {u"BEFOREINFO/DownLoadMode"_s, u"0"_s},
    };
}

CommandResult ListCommandTest::runList(const QString &address, const QStringList &extra, const LineCallback &onLine)
{
    return runProgram(QStringList{u"list"_s, address, u"--save"_s, saveFile()} + extra, onLine);
}

QStringList ListCommandTest::links() const
{
    QStringList list;
    for (const BabyRow &row : babyRows())
        list.append(row.link);
    return list;
}

QString offerLink(int page, int index)
{
    // Offer numbers are 7000000 + page × 1000 + index, so offer 3 of page 2 is 7002003; an index
    // below 1000 keeps pages from overlapping.
    return u"http://detail.1688.com/offer/%1.html"_s.arg(7000000 + page * 1000 + index);
}

QString offerTitle(const QString &shop, int page, int index)
{
    return u"%1 第%2页 产品%3"_s.arg(shop).arg(page).arg(index);
}

QString pageAddress(const QString &shop, int page)
{
    // The shop name fills both %1 places, once as the host and once in the file name.
    return u"http://%1.1688.com/athena/offerlist/%1-sale-%2.html"_s.arg(shop).arg(page);
}

} // namespace rs::test
