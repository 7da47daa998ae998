/*
 * Moves the pair tables between the database and a list of MappedCategory records keyed by site
 * ids. ExportMapping reads each category pair in row ID order, then fills in its attribute pairs,
 * value pairs and sale aliases with statements reused for every pair, and reports as skipped the
 * rows the joins cannot reach. ImportMapping runs in one Transaction, where an Importer first
 * empties the four tables when replace is set. It then turns each category, attribute and value id
 * into a row ID, reusing or repointing existing pairs through MappingStore. Entries missing from
 * the catalogues become text lines, while the first database error stops the import uncommitted.
 */
#include "mapping/mappingtransfer.h"

#include "foundation/database/database.h"
#include "mapping/categorypair.h"
#include "mapping/mappingstore.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString ExportFailed = u"导出对应关系失败: "_s;
const QString ImportFailed = u"导入对应关系失败: "_s;

QString n(qint64 value)
{
    return QString::number(value);
}

// Formats an id with its name in parentheses for the messages: 123 and "Shoes" give "123(Shoes)".
QString named(qint64 id, const QString &name)
{
    return n(id) + u'(' + name + u')';
}

// The site argument the messages tell the user to pass to the ruoshan command; any site other than
// Alibaba gives "tb".
QString siteCode(Site site)
{
    return site == Site::Alibaba ? u"ali"_s : u"tb"_s;
}

QString siteName(Site site)
{
    return site == Site::Alibaba ? u"阿里巴巴"_s : u"淘宝"_s;
}

// The row of a site id below an owner row (an attribute of a category row, a value of an attribute row).
qint64 rowBelow(Database &db, const QString &sql, qint64 owner, qint64 id, QString &error)
{
    // The sql takes the owner row and then the site id, and orders by ID, so the lowest matching
    // row wins; 0 means there is none.
    Statement find = db.prepare(sql);
    find.bindAll({owner, id});
    const qint64 row = find.next() ? find.integer(0) : 0;
    if (!find.ok())
        error = find.error();
    return row;
}

// Carries one MappingImport across all categories. Each bool method returns false only on a
// database error, after fail has stored the message; catalogue entries that cannot be found go to
// unresolved and return true, so the import goes on.
class Importer final
{
public:
    explicit Importer(Database &db) : m_db(db), m_store(db) {}

    bool clearAll()
    {
        // Value pairs go first, then attribute pairs, then category pairs, so children are removed
        // before the rows they belong to; SaleAli rows hang off category pairs and are emptied
        // too.
        for (const QString &table : {u"AliTbVal"_s, u"AliTbPro"_s, u"AliTbCat"_s, u"SaleAli"_s}) {
            if (const Result<void> cleared = m_db.exec(u"Delete From "_s + table); !cleared)
                return fail(cleared.error());
        }
        return true;
    }

    bool importCategory(const MappedCategory &category)
    {
        const QString pair = u"第 %1 行 类目对应 阿里巴巴 %2 → 淘宝 %3："_s.arg(category.line)
                                 .arg(named(category.aliCid, category.aliPath), named(category.tbCid, category.tbPath));
        // rows[0] receives the Alibaba category row and rows[1] the Taobao one.
        qint64 rows[2] = {0, 0};
        const std::pair<Site, qint64> sides[] = {{Site::Alibaba, category.aliCid}, {Site::Taobao, category.tbCid}};
        for (int i = 0; i < 2; ++i) {
            const auto [site, cid] = sides[i];
            const Result<CatalogCategory> lookedUp = FindCatalogCategory(m_db, site, cid);
            if (!lookedUp)
                return fail(lookedUp.error());
            const CatalogCategory &found = lookedUp.value();
            // Only leaf categories are paired. A missing or non-leaf category skips the whole
            // entry, and the message counts what was dropped under it: two attributes with 3 and 4
            // values give 2 attribute pairs and 7 value pairs.
            if (found.row == 0 || !found.leaf) {
                const QString why = found.row == 0 ? u"%1类目 %2 不存在，请先运行 ruoshan categories %3"_s.arg(
                                                         siteName(site), n(cid), siteCode(site))
                                                   : u"%1类目 %2 不是最底层的类目"_s.arg(siteName(site), n(cid));
                qint64 values = 0;
                for (const MappedAttribute &attribute : category.attributes)
                    values += attribute.values.size();
                m_result.unresolved.append(pair + why +
                                           u"（其下 %1 个属性对应、%2 个属性值对应、%3 个销售属性别名没有导入）"_s
                                               .arg(category.attributes.size())
                                               .arg(values)
                                               .arg(category.aliases.size()));
                return true;
            }
            rows[i] = found.row;
        }

        qint64 pairId = 0;
        // An Alibaba category keeps one pair. An existing pair is reused; when it points at
        // another Taobao row it is repointed, and its attribute and value pairs are cleared
        // because they were matched against the old category.
        const CategoryMappingInfo existing = m_store.FindCategoryMapping(rows[0]);
        if (existing.pairId == 0) {
            if (const Result<void> inserted =
                    m_db.exec(u"Insert Into AliTbCat(acID,tcID) values(?,?)"_s, {rows[0], rows[1]});
                !inserted)
                return fail(inserted.error());
            pairId = m_db.lastInsertId();
        } else {
            pairId = existing.pairId;
            if (existing.tbRow != rows[1]) {
                if (const Result<void> updated =
                        m_db.exec(u"Update AliTbCat set tcID = ? where ID = ?"_s, {rows[1], pairId});
                    !updated)
                    return fail(updated.error());
                if (const Result<void> cleared = m_store.ClearMappingDetails(pairId); !cleared)
                    return fail(cleared.error());
            }
        }
        // Counted whether the pair is new or reused.
        ++m_result.stored.categories;

        for (const MappedAttribute &attribute : category.attributes) {
            // A false from any attribute or alias ends the whole import.
            if (!importAttribute(category, attribute, pairId, rows[0], rows[1]))
                return false;
        }
        for (const MappedSaleAlias &alias : category.aliases) {
            if (!importAlias(alias, pairId))
                return false;
        }
        return true;
    }

    MappingImport result() const { return m_result; }

private:
    // Returns false so callers can write return fail(...) in one step.
    bool fail(const QString &error)
    {
        m_result.error = ImportFailed + error;
        return false;
    }

    bool importAttribute(const MappedCategory &category, const MappedAttribute &attribute, qint64 pairId,
                         qint64 aliCatRow, qint64 tbCatRow)
    {
        const QString pair =
            u"第 %1 行 属性对应 阿里巴巴 %2 → 淘宝 %3："_s.arg(attribute.line)
                .arg(named(attribute.aliPid, attribute.aliName), named(attribute.tbPid, attribute.tbName));
        QString error;
        // Both lookups share error; since rowBelow only writes it on failure, one check after both
        // is enough.
        const qint64 aliRow = rowBelow(m_db, u"Select ID From AliPro where cID = ? and pID = ? Order by ID"_s,
                                       aliCatRow, attribute.aliPid, error);
        const qint64 tbRow = rowBelow(m_db, u"Select ID From TbPro where cID = ? and pID = ? Order by ID"_s, tbCatRow,
                                      attribute.tbPid, error);
        if (!error.isEmpty())
            return fail(error);
        // When both sides are missing, only the Alibaba side is reported.
        if (aliRow == 0 || tbRow == 0) {
            const bool ali = aliRow == 0;
            const Site site = ali ? Site::Alibaba : Site::Taobao;
            const qint64 cid = ali ? category.aliCid : category.tbCid;
            m_result.unresolved.append(
                pair +
                u"%1类目 %2 没有属性 %3，请先运行 ruoshan attributes %4 %2"_s.arg(
                    siteName(site), n(cid), n(ali ? attribute.aliPid : attribute.tbPid), siteCode(site)) +
                u"（其下 %1 个属性值对应没有导入）"_s.arg(attribute.values.size()));
            return true;
        }

        // The lowest existing pair of this Alibaba attribute within this category pair is reused.
        // A different Taobao attribute repoints it and drops its value pairs.
        Statement find = m_db.prepare(u"Select ID, tpID From AliTbPro where atcID = ? and apID = ? Order by ID"_s);
        find.bindAll({pairId, aliRow});
        qint64 attributePair = 0;
        if (find.next()) {
            attributePair = find.integer(0);
            const qint64 oldTb = find.integer(1);
            // The statement is reset before the writes that follow.
            find.clear();
            if (oldTb != tbRow) {
                if (const Result<void> updated =
                        m_db.exec(u"Update AliTbPro set tpID = ? where ID = ?"_s, {tbRow, attributePair});
                    !updated)
                    return fail(updated.error());
                if (const Result<void> cleared = m_store.ClearValueMappings(attributePair); !cleared)
                    return fail(cleared.error());
            }
        } else {
            // No row can also mean the query failed, so the status is checked before a pair is
            // added.
            if (!find.ok())
                return fail(find.error());
            find.clear();
            const Result<qint64> added = m_store.AddAttributeMapping(aliRow, tbRow, pairId);
            if (!added.ok())
                return fail(added.error());
            attributePair = added.value();
        }
        ++m_result.stored.attributes;

        // The value lookups reuse error, which is still empty here. A value missing on either side
        // is reported and skipped, and AddValueMapping returns an identical existing pair instead
        // of adding a duplicate.
        for (const MappedValue &value : attribute.values) {
            const qint64 aliValue = rowBelow(m_db, u"Select ID From AliVal where pID = ? and vID = ? Order by ID"_s,
                                             aliRow, value.aliVid, error);
            const qint64 tbValue = rowBelow(m_db, u"Select ID From TbVal where pID = ? and vID = ? Order by ID"_s,
                                            tbRow, value.tbVid, error);
            if (!error.isEmpty())
                return fail(error);
            // Only the Alibaba side is named when both values are missing.
            if (aliValue == 0 || tbValue == 0) {
                const bool ali = aliValue == 0;
                m_result.unresolved.append(
                    u"第 %1 行 属性值对应 阿里巴巴 %2 → 淘宝 %3：%4属性 %5 没有属性值 %6，请先重新下载该类目的属性"_s
                        .arg(value.line)
                        .arg(named(value.aliVid, value.aliName), named(value.tbVid, value.tbName),
                             siteName(ali ? Site::Alibaba : Site::Taobao), n(ali ? attribute.aliPid : attribute.tbPid),
                             n(ali ? value.aliVid : value.tbVid)));
                continue;
            }
            const Result<qint64> added = m_store.AddValueMapping(aliValue, tbValue, attributePair);
            if (!added.ok())
                return fail(added.error());
            ++m_result.stored.values;
        }
        return true;
    }

    bool importAlias(const MappedSaleAlias &alias, qint64 pairId)
    {
        // Aliases are keyed by category pair, sale type id and sale name id. A found row has its
        // names and alias text updated; an invalid result means no row, and one is inserted.
        QVariant row =
            m_db.scalar(u"Select ID From SaleAli where atcID = ? and sCatID = ? and sNameID = ? Order by ID"_s,
                        {pairId, alias.saleTypeId, alias.saleNameId});
        const Result<void> written =
            row.isValid()
                ? m_db.exec(u"Update SaleAli set sCat = ?, sName = ?, aName = ? where ID = ?"_s,
                            {alias.saleType, alias.saleName, alias.alias, row})
                : m_db.exec(u"Insert Into SaleAli(sCat,sCatID,sName,sNameID,aName,atcID) values(?,?,?,?,?,?)"_s,
                            {alias.saleType, alias.saleTypeId, alias.saleName, alias.saleNameId, alias.alias, pairId});
        if (!written)
            return fail(written.error());
        ++m_result.stored.aliases;
        return true;
    }

    Database &m_db;
    MappingStore m_store;
    MappingImport m_result;
};

} // namespace

MappingExport ExportMapping(Database &db)
{
    MappingExport result;
    // Any statement error empties the category list, so a failed export carries the error message
    // and no categories.
    const auto failed = [&result](const Statement &statement) {
        result.error = ExportFailed + statement.error();
        result.categories.clear();
        return result;
    };
    // The inner joins drop pairs whose category rows are gone; they show up in skipped below.
    // pairIds runs parallel to result.categories, so index i names the same pair in both.
    Statement categories =
        db.prepareUncached(u"Select p.ID, a.cID, t.cID From AliTbCat p inner join AliCat a on a.ID = p.acID "
                           u"inner join TbCat t on t.ID = p.tcID Order by p.ID"_s);
    QList<qint64> pairIds;
    while (categories.next()) {
        MappedCategory category;
        category.aliCid = categories.integer(1);
        category.tbCid = categories.integer(2);
        pairIds.append(categories.integer(0));
        result.categories.append(category);
    }
    if (!categories.ok())
        return failed(categories);

    Statement attributes =
        db.prepare(u"Select p.ID, a.pID, a.pName, t.pID, t.pName From AliTbPro p inner join AliPro a on a.ID = p.apID "
                   u"inner join TbPro t on t.ID = p.tpID where p.atcID = ? Order by p.ID"_s);
    Statement values =
        db.prepare(u"Select a.vID, a.vName, t.vID, t.vName From AliTbVal p inner join AliVal a on a.ID = p.avID "
                   u"inner join TbVal t on t.ID = p.tvID where p.atpID = ? Order by p.ID"_s);
    Statement aliases =
        db.prepare(u"Select sCat, sCatID, sName, sNameID, aName From SaleAli where atcID = ? Order by ID"_s);
    for (qsizetype i = 0; i < result.categories.size(); ++i) {
        MappedCategory &category = result.categories[i];
        // A failed lookup leaves the path empty and does not fail the export.
        category.aliPath = FindCatalogCategory(db, Site::Alibaba, category.aliCid).valueOr({}).path;
        category.tbPath = FindCatalogCategory(db, Site::Taobao, category.tbCid).valueOr({}).path;
        QList<qint64> attributePairs;
        // The three prepared statements serve every pair: each is cleared and rebound before its
        // next run.
        attributes.clear();
        attributes.bind(1, pairIds[i]);
        while (attributes.next()) {
            attributePairs.append(attributes.integer(0));
            // The last field, the file line, is 0 for exported entries.
            category.attributes.append(MappedAttribute{
                attributes.integer(1), attributes.text(2), attributes.integer(3), attributes.text(4), {}, 0});
        }
        if (!attributes.ok())
            return failed(attributes);
        // attributePairs runs parallel to category.attributes, giving the pair ID for attribute j.
        for (qsizetype j = 0; j < category.attributes.size(); ++j) {
            values.clear();
            values.bind(1, attributePairs[j]);
            while (values.next())
                category.attributes[j].values.append(
                    MappedValue{values.integer(0), values.text(1), values.integer(2), values.text(3), 0});
            if (!values.ok())
                return failed(values);
            result.counts.values += category.attributes[j].values.size();
        }
        aliases.clear();
        aliases.bind(1, pairIds[i]);
        while (aliases.next())
            category.aliases.append(MappedSaleAlias{aliases.text(0), aliases.integer(1), aliases.text(2),
                                                    aliases.integer(3), aliases.text(4), 0});
        if (!aliases.ok())
            return failed(aliases);
        result.counts.attributes += category.attributes.size();
        result.counts.aliases += category.aliases.size();
    }
    result.counts.categories = result.categories.size();

    // Compares all rows of the four tables with those exported: 10 rows in total and 9 exported
    // give skipped 1. Rows below a pair the joins dropped are counted as well, because the
    // per-pair queries never reach them.
    Result<void> counted;
    const qint64 total = db.scalar(u"Select (Select Count(*) From AliTbCat) + (Select Count(*) From AliTbPro) + "
                                   u"(Select Count(*) From AliTbVal) + (Select Count(*) From SaleAli)"_s,
                                   {}, &counted)
                             .toLongLong();
    if (!counted) {
        result.error = ExportFailed + counted.error();
        result.categories.clear();
        return result;
    }
    result.skipped =
        total - result.counts.categories - result.counts.attributes - result.counts.values - result.counts.aliases;
    return result;
}

MappingImport ImportMapping(Database &db, const QList<MappedCategory> &categories, bool replace)
{
    // Everything is written inside this transaction; any return before commit leaves it
    // uncommitted.
    Transaction transaction(db);
    if (!transaction.ok()) {
        MappingImport failed;
        failed.error = ImportFailed + transaction.error();
        return failed;
    }
    Importer importer(db);
    // With replace, clearAll runs first, and a failure there means no category is imported.
    bool ok = !replace || importer.clearAll();
    for (qsizetype i = 0; ok && i < categories.size(); ++i)
        ok = importer.importCategory(categories[i]);
    MappingImport result = importer.result();
    // Nothing is committed on failure, so the partial counts and unresolved lines are dropped; an
    // empty error gets the bare prefix.
    if (!ok) {
        if (result.error.isEmpty())
            result.error = ImportFailed;
        result.stored = {};
        result.unresolved.clear();
        return result;
    }
    // A failed commit also resets the counts and unresolved lines, leaving only the error.
    if (const Result<void> committed = transaction.commit(); !committed) {
        result = {};
        result.error = ImportFailed + committed.error();
    }
    return result;
}

} // namespace rs
