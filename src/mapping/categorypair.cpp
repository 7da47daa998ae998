/*
 * Looks up categories of either site by cID and pairs an Alibaba leaf category with a Taobao leaf
 * category through MappingStore. FindCatalogCategory gives the first row of a cID with its leaf
 * flag, its name path and its attribute count. PairLeafCategories checks both sides with it before
 * adding, and refused tells a rule refusal from a database error.
 */
#include "mapping/categorypair.h"

#include "foundation/database/database.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString PairFailed = u"添加类目对应关系失败: "_s;

QString siteName(Site site)
{
    return site == Site::Alibaba ? u"阿里巴巴"_s : u"淘宝"_s;
}

} // namespace

Result<CatalogCategory> FindCatalogCategory(Database &db, Site site, qint64 cid)
{
    CatalogCategory category;
    Statement find = db.prepare(u"Select ID, isLower From %1 where cID = ? Order by ID"_s.arg(categoryTable(site)));
    find.bind(1, cid);
    // No row is not an error: the result keeps row 0, which the pairing reads as "not downloaded".
    if (!find.next()) {
        if (!find.ok())
            return fail(find.error());
        return category;
    }
    category.row = find.integer(0);
    category.leaf = find.yes(1);

    QStringList names;
    QSet<qint64> seen;
    Statement parent = db.prepare(u"Select cName, pID From %1 where cID = ? Order by ID"_s.arg(categoryTable(site)));
    // Follows pID links upward, prepending names, so leaf 3 under 2 under top 1 gives
    // "n1>>n2>>n3"; seen stops a parent loop and pID 0 ends the walk.
    for (qint64 at = cid; at != 0 && !seen.contains(at);) {
        seen.insert(at);
        parent.clear();
        parent.bind(1, at);
        // A missing ancestor leaves the path with the names found so far.
        if (!parent.next())
            break;
        names.prepend(parent.text(0));
        at = parent.integer(1);
    }
    category.path = names.join(u">>"_s);
    category.attributeCount =
        db.scalar(u"Select Count(*) From %1 where cID = ?"_s.arg(attributeTable(site)), {category.row}).toLongLong();
    return category;
}

Result<qint64> PairLeafCategories(Database &db, qint64 aliCid, qint64 tbCid, bool *refused)
{
    // refused starts true, so each rule check that returns counts as a refusal; only a database
    // error or reaching the add clears it.
    if (refused)
        *refused = true;
    const std::pair<Site, qint64> sides[] = {{Site::Alibaba, aliCid}, {Site::Taobao, tbCid}};
    qint64 aliRow = 0;
    for (const auto &[site, cid] : sides) {
        const Result<CatalogCategory> found = FindCatalogCategory(db, site, cid);
        if (!found) {
            // The database failed: that is no refusal.
            if (refused)
                *refused = false;
            return fail(PairFailed + found.error());
        }
        const CatalogCategory &category = found.value();
        // Alibaba is checked first, so its failures are reported before Taobao's.
        if (category.row == 0)
            return fail(PairFailed + siteName(site) + u"类目 "_s + QString::number(cid) + u" 不存在，请先下载"_s +
                        siteName(site) + u"类目"_s);
        if (!category.leaf)
            return fail(PairFailed + siteName(site) + u"类目 "_s + QString::number(cid) + u"（"_s + category.path +
                        u"）不是最底层的类目，只有最底层的类目可以对应"_s);
        if (site == Site::Alibaba)
            aliRow = category.row;
    }

    MappingStore store(db);
    const CategoryMappingInfo existing = store.FindCategoryMapping(aliRow);
    // An Alibaba category takes one pair; repeating the same pair and pairing to another Taobao
    // category give different messages.
    if (existing.pairId != 0) {
        if (existing.tbCid == tbCid)
            return fail(PairFailed + u"类目对应关系已经存在：阿里巴巴类目 "_s + QString::number(aliCid) +
                        u" 对应淘宝类目 "_s + QString::number(tbCid));
        return fail(PairFailed + u"阿里巴巴类目 "_s + QString::number(aliCid) + u" 已经对应淘宝类目 "_s +
                    QString::number(existing.tbCid) + u"，一个阿里巴巴类目只能对应一个淘宝类目"_s);
    }
    if (refused)
        *refused = false;
    // Failures of the add itself are not refusals.
    return store.AddCategoryMapping(aliCid, tbCid);
}

PairDetails CountPairDetails(Database &db, qint64 pairId)
{
    PairDetails details;
    details.attributePairs = db.scalar(u"Select Count(*) From AliTbPro where atcID = ?"_s, {pairId}).toLongLong();
    details.valuePairs =
        db.scalar(u"Select Count(*) From AliTbVal where atpID in (select ID from AliTbPro where atcID = ?)"_s, {pairId})
            .toLongLong();
    return details;
}

} // namespace rs
