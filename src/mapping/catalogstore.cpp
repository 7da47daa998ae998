/*
 * Writes downloaded catalogue rows into the per-site category, attribute and value tables as
 * upserts. Each store first looks up the row that already holds its key: a category by cID, an
 * attribute by cID and pID, a value by pID and vID. It then updates that row in place and returns
 * its row ID, or inserts a new row and returns the inserted ID. No function here deletes rows, and
 * every failure comes back as error text behind the operation's prefix.
 */
#include "mapping/catalogstore.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// Prefix for StoreCategory errors; the attribute and value stores share the second prefix.
const QString CategoryFailed = u"添加类目失败: "_s;
const QString AttributeFailed = u"添加属性值失败: "_s;

// Joins the prefix to the error text, so callers can tell which kind of write failed.
Result<qint64> failed(const QString &prefix, const QString &error)
{
    return fail(prefix + error);
}

// The ID of the first row of a lookup: 0 when there is none; false on an error.
bool findId(Database &db, const QString &sql, std::initializer_list<QVariant> values, qint64 &id, QString &error)
{
    // A row ID of 0 is read as no row. ok() is checked after next(), so a failure while stepping
    // the lookup is reported and not taken for an empty result.
    Statement statement = db.prepare(sql);
    statement.bindAll(values);
    id = statement.next() ? statement.integer(0) : 0;
    if (!statement.ok()) {
        error = statement.error();
        return false;
    }
    return true;
}

} // namespace

// Any site other than Alibaba maps to the Taobao tables; the attribute and value tables below
// follow the same rule.
QString categoryTable(Site site)
{
    return site == Site::Alibaba ? u"AliCat"_s : u"TbCat"_s;
}

QString attributeTable(Site site)
{
    return site == Site::Alibaba ? u"AliPro"_s : u"TbPro"_s;
}

QString valueTable(Site site)
{
    return site == Site::Alibaba ? u"AliVal"_s : u"TbVal"_s;
}

Result<qint64> StoreCategory(Database &db, Site site, qint64 cID, qint64 pID, int level, bool leaf, const QString &name)
{
    const QString table = categoryTable(site);
    qint64 id = 0;
    QString error;
    if (!findId(db, u"select ID from %1 where cID = ?"_s.arg(table), {cID}, id, error))
        return failed(CategoryFailed, error);
    // No row has this cID yet, so a new row is inserted and its new row ID is handed back.
    if (id == 0) {
        const Result<void> insert =
            db.exec(u"Insert Into %1(cID,cName,pID,isLower,cLevel) values(?,?,?,?,?)"_s.arg(table),
                    {cID, name, pID, leaf, level});
        if (!insert)
            return failed(CategoryFailed, insert.error());
        return db.lastInsertId();
    }
    // For an existing row, the name, parent, leaf flag and level are refreshed while cID and the
    // row ID stay, so rows that refer to this ID keep pointing at it.
    const Result<void> update =
        db.exec(u"Update %1 set cName = ? , pID = ? , isLower = ? , cLevel = ? where ID = ?"_s.arg(table),
                {name, pID, leaf, level, id});
    if (!update)
        return failed(CategoryFailed, update.error());
    return id;
}

Result<qint64> StoreAttribute(Database &db, Site site, qint64 cID, qint64 pID, const QString &name, bool required,
                              int inputType, qint64 fID, qint64 vID)
{
    const QString table = attributeTable(site);
    qint64 id = 0;
    QString error;
    // The key is the pair, so the same site pID under two categories gives two rows.
    if (!findId(db, u"select ID from %1 where cID = ? and pID = ?"_s.arg(table), {cID, pID}, id, error))
        return failed(AttributeFailed, error);
    if (id == 0) {
        const Result<void> insert =
            db.exec(u"Insert Into %1(cID,pName,pID,isKey,InputType,fid,vid) values(?,?,?,?,?,?,?)"_s.arg(table),
                    {cID, name, pID, required, inputType, fID, vID});
        if (!insert)
            return failed(AttributeFailed, insert.error());
        return db.lastInsertId();
    }
    const Result<void> update = db.exec(
        u"Update %1 set pName = ? , pID = ? , isKey = ? , InputType = ? , fid = ? , vid = ? where ID = ?"_s.arg(table),
        {name, pID, required, inputType, fID, vID, id});
    if (!update)
        return failed(AttributeFailed, update.error());
    return id;
}

Result<qint64> StoreAttributeValue(Database &db, Site site, qint64 pID, qint64 vID, const QString &text)
{
    const QString table = valueTable(site);
    qint64 id = 0;
    QString error;
    // Values are keyed by attribute row and site value id, so equal texts under different
    // attributes stay separate rows.
    if (!findId(db, u"select ID from %1 where pID = ? and vID = ?"_s.arg(table), {pID, vID}, id, error))
        return failed(AttributeFailed, error);
    if (id == 0) {
        const Result<void> insert =
            db.exec(u"Insert Into %1(pid,vName,vID) values(?,?,?)"_s.arg(table), {pID, text, vID});
        if (!insert)
            return failed(AttributeFailed, insert.error());
        return db.lastInsertId();
    }
    const Result<void> update =
        db.exec(u"Update %1 set vName = ? , vID = ? where ID = ?"_s.arg(table), {text, vID, id});
    if (!update)
        return failed(AttributeFailed, update.error());
    return id;
}

} // namespace rs
