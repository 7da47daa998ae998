/*
 * Stores category, attribute and value pairs between the Alibaba and Taobao tables. A category
 * pair goes into AliTbCat by row IDs resolved from the site cIDs. matchAttributes then pairs the
 * top-level attributes by name into AliTbPro, and for each stored attribute pair MatchValues pairs
 * their values into AliTbVal. Deletes run from values up to categories, so child rows are still
 * found through their parents. The selection deletes take their row IDs from the DataID scratch
 * table.
 */
#include "mapping/mappingstore.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

const QString CategoryPairFailed = u"添加类目对应关系失败: "_s;
const QString CategoryPairChangeFailed = u"修改类目对应关系失败: "_s;
const QString AttributePairFailed = u"添加属性对应关系失败: "_s;
const QString ValuePairFailed = u"添加属性值对应关系失败: "_s;
const QString DeleteFailed = u"删除对应关系失败: "_s;

// The rows the selection put into the scratch table.
const QString Selected = u" in (select ID from DataID)"_s;

struct Row final
{
    qint64 id = 0;
    QString name;
};

// Rows of (ID, name) of a query, in the query's order.
bool readRows(Database &db, const QString &sql, qint64 key, QList<Row> &rows, QString &error)
{
    rows.clear();
    Statement statement = db.prepare(sql);
    statement.bind(1, key);
    while (statement.next())
        rows.append({statement.integer(0), statement.text(1)});
    if (!statement.ok()) {
        error = statement.error();
        return false;
    }
    return true;
}

// Finds the identical pair in table or adds it.
Result<qint64> addPair(Database &db, const QString &table, const QString &columns, qint64 a, qint64 b, qint64 owner,
                       const QString &prefix)
{
    // columns names the two pair columns and the owner column, in that order. An existing row with
    // all three equal is returned instead of a second insert, which keeps repeated matching from
    // adding duplicate pairs.
    const QStringList names = columns.split(u',');
    Statement find =
        db.prepare(u"Select ID From %1 Where %2=? and %3=? and %4=?"_s.arg(table, names[0], names[1], names[2]));
    find.bindAll({a, b, owner});
    if (find.next())
        return find.integer(0);
    // No row and no error means the pair is new.
    if (!find.ok())
        return fail(prefix + find.error());
    const Result<void> insert = db.exec(u"Insert Into %1(%2) values(?,?,?)"_s.arg(table, columns), {a, b, owner});
    if (!insert)
        return fail(prefix + insert.error());
    return db.lastInsertId();
}

} // namespace

// Names match when they are equal or when one contains the other; an empty name matches only an
// empty name. Example: 颜色 matches 颜色分类, but 颜色 does not match 尺码.
bool MatchNames(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.contains(b) || b.contains(a);
}

bool MappingStore::rowIdOfCid(const QString &table, qint64 cid, qint64 &row, QString &error)
{
    Statement statement = m_db.prepare(u"Select ID From %1 where cID = ?"_s.arg(table));
    statement.bind(1, cid);
    // Row 0 stands for a cID with no stored category; when several rows share the cID, the first
    // row the query returns is taken.
    row = statement.next() ? statement.integer(0) : 0;
    if (!statement.ok()) {
        error = statement.error();
        return false;
    }
    return true;
}

Result<qint64> MappingStore::AddCategoryMapping(qint64 aliCid, qint64 tbCid)
{
    qint64 aliRow = 0;
    qint64 tbRow = 0;
    QString error;
    if (!rowIdOfCid(u"AliCat"_s, aliCid, aliRow, error) || !rowIdOfCid(u"TbCat"_s, tbCid, tbRow, error))
        return fail(CategoryPairFailed + error);
    // A pair of a category that is not stored would name no row; it is refused instead.
    if (aliRow == 0)
        return fail(CategoryPairFailed + u"阿里巴巴类目 %1 不存在"_s.arg(aliCid));
    if (tbRow == 0)
        return fail(CategoryPairFailed + u"淘宝类目 %1 不存在"_s.arg(tbCid));

    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(CategoryPairFailed + transaction.error());
    const Result<void> insert = m_db.exec(u"Insert Into AliTbCat(acID,tcID) values(?,?)"_s, {aliRow, tbRow});
    if (!insert)
        return fail(CategoryPairFailed + insert.error());
    const qint64 pairId = m_db.lastInsertId();
    const Result<void> matched = matchAttributes(pairId, aliRow, tbRow);
    // The transaction is committed even when matching failed, so the category pair and every
    // attribute and value pair stored before the failure are kept. The matching error is reported
    // afterwards, without the category prefix.
    const Result<void> committed = transaction.commit();
    if (!committed)
        return fail(CategoryPairFailed + committed.error());
    if (!matched)
        return fail(matched.error());
    return pairId;
}

Result<void> MappingStore::ChangeCategoryMapping(qint64 pairId, qint64 aliCid, qint64 tbCid)
{
    qint64 aliRow = 0;
    qint64 tbRow = 0;
    QString error;
    if (!rowIdOfCid(u"AliCat"_s, aliCid, aliRow, error) || !rowIdOfCid(u"TbCat"_s, tbCid, tbRow, error))
        return fail(CategoryPairChangeFailed + error);
    if (aliRow == 0)
        return fail(CategoryPairChangeFailed + u"阿里巴巴类目 %1 不存在"_s.arg(aliCid));
    if (tbRow == 0)
        return fail(CategoryPairChangeFailed + u"淘宝类目 %1 不存在"_s.arg(tbCid));

    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(CategoryPairChangeFailed + transaction.error());
    const Result<void> update =
        m_db.exec(u"Update AliTbCat set acID = ?, tcID = ? where ID = ?"_s, {aliRow, tbRow, pairId});
    if (!update)
        return fail(CategoryPairChangeFailed + update.error());
    // The old attribute and value pairs are cleared after the update and matched again for the new
    // categories, all inside this transaction.
    const Result<void> cleared = ClearMappingDetails(pairId);
    if (!cleared)
        return fail(CategoryPairChangeFailed + cleared.error());
    const Result<void> matched = matchAttributes(pairId, aliRow, tbRow);
    const Result<void> committed = transaction.commit();
    if (!committed)
        return fail(CategoryPairChangeFailed + committed.error());
    return matched;
}

Result<void> MappingStore::SaveCategoryMapping(qint64 &pairId, qint64 aliRow, qint64 tbRow)
{
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(CategoryPairFailed + transaction.error());
    Result<void> counted;
    // An existing pair ID is updated in place; otherwise a new row is inserted and its ID is
    // written back through pairId.
    const qint64 count = m_db.scalar(u"Select Count(0) From AliTbCat where ID = ?"_s, {pairId}, &counted).toLongLong();
    if (!counted)
        return fail(CategoryPairFailed + counted.error());
    if (count > 0) {
        const Result<void> update =
            m_db.exec(u"Update AliTbCat set acID = ?, tcID = ? where ID = ?"_s, {aliRow, tbRow, pairId});
        if (!update)
            return fail(CategoryPairFailed + update.error());
    } else {
        const Result<void> insert = m_db.exec(u"Insert Into AliTbCat(acID,tcID) values(?,?)"_s, {aliRow, tbRow});
        if (!insert)
            return fail(CategoryPairFailed + insert.error());
        pairId = m_db.lastInsertId();
    }
    // Attribute pairs that already exist with identical columns are found by addPair rather than
    // added again.
    const Result<void> matched = matchAttributes(pairId, aliRow, tbRow);
    const Result<void> committed = transaction.commit();
    if (!committed)
        return fail(CategoryPairFailed + committed.error());
    return matched;
}

Result<qint64> MappingStore::AddAttributeMapping(qint64 apID, qint64 tpID, qint64 atcID)
{
    return addPair(m_db, u"AliTbPro"_s, u"apID,tpID,atcID"_s, apID, tpID, atcID, AttributePairFailed);
}

Result<qint64> MappingStore::AddValueMapping(qint64 avID, qint64 tvID, qint64 atpID)
{
    return addPair(m_db, u"AliTbVal"_s, u"avID,tvID,atpID"_s, avID, tvID, atpID, ValuePairFailed);
}

Result<void> MappingStore::MatchAttributes(qint64 pairId, qint64 aliRow, qint64 tbRow)
{
    // One transaction for the whole matching: pairs stored before a failure are kept.
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(transaction.error());
    const Result<void> matched = matchAttributes(pairId, aliRow, tbRow);
    const Result<void> committed = transaction.commit();
    return committed ? matched : committed;
}

Result<void> MappingStore::matchAttributes(qint64 pairId, qint64 aliRow, qint64 tbRow)
{
    QList<Row> ali;
    QList<Row> tb;
    QString error;
    if (!readRows(m_db, u"Select ID,pName From AliPro where fID = 0 and cID = ? Order by ID"_s, aliRow, ali, error) ||
        !readRows(m_db, u"Select ID,pName From TbPro where fID = 0 and cID = ? Order by ID"_s, tbRow, tb, error))
        return fail(error);

    // Each Alibaba attribute, in row order, takes the first Taobao attribute whose name matches,
    // and that Taobao attribute is then removed so that no later Alibaba attribute can take it.
    // Example: Alibaba 颜色 and 颜色分类 against Taobao 颜色分类 pair only 颜色.
    for (const Row &aliAttribute : std::as_const(ali)) {
        for (qsizetype i = 0; i < tb.size(); ++i) {
            if (!MatchNames(aliAttribute.name, tb[i].name))
                continue;
            // An attribute pair that cannot be stored is passed over; the matching goes on.
            const Result<qint64> pair = AddAttributeMapping(aliAttribute.id, tb[i].id, pairId);
            // Values are matched only for a stored attribute pair, and a value failure stops the
            // whole matching.
            if (pair.ok()) {
                const Result<void> values = MatchValues(pair.value(), aliAttribute.id, tb[i].id);
                if (!values)
                    return values;
            }
            // The Taobao attribute is taken off the list even when its pair could not be stored.
            tb.removeAt(i);
            break;
        }
    }
    return {};
}

Result<void> MappingStore::MatchValues(qint64 attributePairId, qint64 aliAttributeRow, qint64 tbAttributeRow)
{
    QList<Row> ali;
    QList<Row> tb;
    QString error;
    if (!readRows(m_db, u"Select ID,vName From AliVal where pID = ? Order by ID"_s, aliAttributeRow, ali, error) ||
        !readRows(m_db, u"Select ID,vName From TbVal where pID = ? Order by ID"_s, tbAttributeRow, tb, error))
        return fail(error);
    // Unlike attributes, values pair many-to-many: each Alibaba value is paired with every Taobao
    // value whose name matches, and the first failed insert ends the matching.
    for (const Row &aliValue : std::as_const(ali)) {
        for (const Row &tbValue : std::as_const(tb)) {
            if (!MatchNames(aliValue.name, tbValue.name))
                continue;
            const Result<qint64> pair = AddValueMapping(aliValue.id, tbValue.id, attributePairId);
            if (!pair.ok())
                return fail(pair.error());
        }
    }
    return {};
}

Result<qint64> MappingStore::ChooseAttribute(qint64 attributePairId, Site side, qint64 attributeRow,
                                             qint64 categoryPairId, bool rematchValues)
{
    const QString column = side == Site::Alibaba ? u"apID"_s : u"tpID"_s;
    // Pair ID 0 starts a half pair in which only the chosen side's column and the category pair
    // are set.
    if (attributePairId == 0) {
        const Result<void> insert =
            m_db.exec(u"Insert Into AliTbPro(%1,atcID) values(?,?)"_s.arg(column), {attributeRow, categoryPairId});
        if (!insert)
            return fail(AttributePairFailed + insert.error());
        return m_db.lastInsertId();
    }
    Statement old = m_db.prepare(u"Select apID, tpID From AliTbPro where ID = ?"_s);
    old.bind(1, attributePairId);
    if (!old.next())
        return fail(AttributePairFailed + (old.ok() ? u"属性对应关系 %1 不存在"_s.arg(attributePairId) : old.error()));
    qint64 aliRow = old.integer(0);
    qint64 tbRow = old.integer(1);
    qint64 &chosen = side == Site::Alibaba ? aliRow : tbRow;
    // Choosing the side that is already stored returns at once and keeps the existing value pairs.
    if (chosen == attributeRow)
        return attributePairId;
    // chosen refers to aliRow or tbRow, so this updates the local copy that the rematch below
    // uses.
    chosen = attributeRow;

    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(AttributePairFailed + transaction.error());
    Result<void> result =
        m_db.exec(u"Update AliTbPro set %1 = ? where ID = ?"_s.arg(column), {attributeRow, attributePairId});
    if (result)
        result = ClearValueMappings(attributePairId);
    // Value pairs are rematched only on request and only when both sides are now set; otherwise
    // the changed pair is left with no values.
    if (result && rematchValues && aliRow != 0 && tbRow != 0)
        result = MatchValues(attributePairId, aliRow, tbRow);
    if (result)
        result = transaction.commit();
    if (!result)
        return fail(AttributePairFailed + result.error());
    return attributePairId;
}

Result<qint64> MappingStore::ChooseValue(qint64 valuePairId, Site side, qint64 valueRow, qint64 attributePairId)
{
    const QString column = side == Site::Alibaba ? u"avID"_s : u"tvID"_s;
    if (valuePairId == 0) {
        const Result<void> insert =
            m_db.exec(u"Insert Into AliTbVal(%1,atpID) values(?,?)"_s.arg(column), {valueRow, attributePairId});
        if (!insert)
            return fail(ValuePairFailed + insert.error());
        return m_db.lastInsertId();
    }
    // Only the chosen column changes; the other side of the value pair stays as it was.
    const Result<void> update =
        m_db.exec(u"Update AliTbVal set %1 = ? where ID = ?"_s.arg(column), {valueRow, valuePairId});
    if (!update)
        return fail(ValuePairFailed + update.error());
    return valuePairId;
}

Result<void> MappingStore::ClearMappingDetails(qint64 pairId)
{
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(transaction.error());
    // Values go first because they are found through the attribute pairs that the next statement
    // deletes.
    Result<void> result =
        m_db.exec(u"Delete From AliTbVal where atpID in (select id from AliTbPro where atcID = ?)"_s, {pairId});
    if (result)
        result = m_db.exec(u"Delete From AliTbPro where atcID = ?"_s, {pairId});
    if (!result)
        return result;
    return transaction.commit();
}

Result<void> MappingStore::ClearValueMappings(qint64 attributePairId)
{
    return m_db.exec(u"Delete From AliTbVal where atpID = ?"_s, {attributePairId});
}

Result<void> MappingStore::DeleteCategoryMappings(bool all, const ScratchSelection &selection)
{
    if (!all && !selection.ok)
        return fail(DeleteFailed + selection.error);
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(DeleteFailed + transaction.error());
    // Each statement starts with where 1=1 so that the selection limit can be appended with and;
    // when all is set, they delete every row of the three tables.
    QString values = u"Delete From AliTbVal where 1=1"_s;
    QString attributes = u"Delete From AliTbPro where 1=1"_s;
    QString categories = u"Delete From AliTbCat where 1=1"_s;
    if (!all) {
        values += u" and atpID in (select id from AliTbPro where atcID"_s + Selected + u')';
        attributes += u" and atcID"_s + Selected;
        categories += u" and ID"_s + Selected;
    }
    // The order is values, attributes, categories: each subquery finds the children through parent
    // rows that are still present.
    for (const QString &sql : {values, attributes, categories}) {
        const Result<void> result = m_db.exec(sql);
        if (!result)
            return fail(DeleteFailed + result.error());
    }
    const Result<void> committed = transaction.commit();
    return committed ? committed : fail(DeleteFailed + committed.error());
}

Result<void> MappingStore::DeleteAttributeMappings(bool all, const ScratchSelection &selection, qint64 categoryPairId)
{
    if (!all && !selection.ok)
        return fail(DeleteFailed + selection.error);
    Transaction transaction(m_db);
    if (!transaction.ok())
        return fail(DeleteFailed + transaction.error());
    // With a selection, only the selected attribute pairs of this category pair and their values
    // are deleted; with all set, every attribute pair of the category pair is deleted.
    const QString limit = all ? QString() : u" and ID"_s + Selected;
    Result<void> result =
        m_db.exec(u"Delete From AliTbVal where atpID in (Select ID From AliTbPro where atcID = ?"_s + limit + u')',
                  {categoryPairId});
    if (result)
        result = m_db.exec(u"Delete From AliTbPro where atcID = ?"_s + limit, {categoryPairId});
    if (!result)
        return fail(DeleteFailed + result.error());
    const Result<void> committed = transaction.commit();
    return committed ? committed : fail(DeleteFailed + committed.error());
}

Result<void> MappingStore::DeleteValueMappings(bool all, const ScratchSelection &selection, qint64 attributePairId)
{
    if (!all && !selection.ok)
        return fail(DeleteFailed + selection.error);
    // Even with all set, the delete stays within the given attribute pair.
    const QString limit = all ? QString() : u" and ID"_s + Selected;
    const Result<void> result = m_db.exec(u"Delete From AliTbVal where atpID = ?"_s + limit, {attributePairId});
    return result ? result : fail(DeleteFailed + result.error());
}

QString MappingStore::TbCategoryRowId(qint64 tbCid)
{
    qint64 row = 0;
    QString error;
    // A lookup error and a cID without a row both give "0".
    if (!rowIdOfCid(u"TbCat"_s, tbCid, row, error))
        return u"0"_s;
    return QString::number(row);
}

QString MappingStore::AliCategoryPath(qint64 aliCid)
{
    QStringList names;
    QSet<qint64> seen;
    qint64 cid = aliCid;
    // The walk follows pID upwards until it reaches 0 or a missing row, and the seen set stops it
    // on a cycle. Example: cID 30 with pID 20, and 20 with pID 0, gives the name of 20, then >>,
    // then the name of 30.
    while (!seen.contains(cid)) {
        seen.insert(cid);
        Statement statement = m_db.prepare(u"Select CName,pID from AliCat where cID = ?"_s);
        statement.bind(1, cid);
        if (!statement.next())
            break;
        names.prepend(statement.text(0));
        cid = statement.integer(1);
        if (cid == 0)
            break;
    }
    return names.join(u">>"_s);
}

CategoryMappingInfo MappingStore::FindCategoryMapping(qint64 aliRow)
{
    CategoryMappingInfo info;
    // Only the lowest-ID pair of the Alibaba row is used; no pair, or a query error, returns info
    // as it was default-constructed.
    Statement pair = m_db.prepare(u"Select ID,tcID from AliTbCat where acID = ? Order by ID"_s);
    pair.bind(1, aliRow);
    if (!pair.next())
        return info;
    info.pairId = pair.integer(0);
    info.tbRow = pair.integer(1);
    Statement cid = m_db.prepare(u"Select cID from TbCat where ID = ?"_s);
    cid.bind(1, info.tbRow);
    // A pair whose Taobao row no longer exists keeps its pair ID and row, but gets no cID.
    if (cid.next())
        info.tbCid = cid.integer(0);
    return info;
}

} // namespace rs
