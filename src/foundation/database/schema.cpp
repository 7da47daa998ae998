/*
 * Keeps one static list of the working tables' columns, yes/no columns and indexes, and turns an
 * entry into CREATE TABLE, CREATE TRIGGER and CREATE INDEX statements on demand. EnsureTables
 * lists what the database holds through sqlite_master, then runs the statements of each missing
 * table in a transaction of its own, and TableExists uses the same listing. SelectionToScratch
 * refills the one-column table DataID with selected keys and returns a fragment that limits a
 * later statement to them, so DataID must exist before it is called.
 */
#include "foundation/database/schema.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// One working table: columns is pasted between the parentheses of CREATE TABLE, yesNo names the
// columns that get correcting triggers, and each inner list of indexes is the column list of one
// index.
struct TableDefinition
{
    QString name;
    QString columns;   // the column list after the name, AutoIncrement already mapped
    QStringList yesNo; // yes/no columns: -1 yes, 0 no
    QList<QStringList> indexes;
};

// Counter columns never reuse the ID of a deleted row, and yes/no columns start as no, as the tables always had.
const QList<TableDefinition> &tableDefinitions()
{
    // Built once, on the first call, and kept for the life of the program, so findDefinition can
    // hand out pointers into it.
    static const QList<TableDefinition> definitions = [] {
        const QString id = u"ID INTEGER PRIMARY KEY AUTOINCREMENT"_s;
        // The category, attribute and value layouts are shared by both sites' tables (AliCat and
        // TbCat, and so on), which therefore get the same columns and indexes.
        const QString cat = id + u", cID Int DEFAULT 0, cName varchar(255), pID Int DEFAULT 0, "
                                 u"isLower BIT DEFAULT 0, cLevel Int"_s;
        const QString pro = id + u", pID Int DEFAULT 0, pName varchar(255), cID Int DEFAULT 0, isKey BIT DEFAULT 0, "
                                 u"InputType Int DEFAULT 0, fID Int DEFAULT 0, vID Int DEFAULT 0, "
                                 u"IsCheck BIT DEFAULT 0"_s;
        const QString val = id + u", vID Int DEFAULT 0, vName varchar(255), pID Int DEFAULT 0"_s;
        const QList<QStringList> catIndexes = {{u"cID"_s}, {u"pID"_s}};
        // An index is named after its table and columns: {cID, pID} on AliPro becomes
        // AliPro_cID_pID.
        const QList<QStringList> proIndexes = {{u"cID"_s, u"pID"_s}, {u"pID"_s}, {u"fID"_s}, {u"vID"_s}};
        const QList<QStringList> valIndexes = {{u"pID"_s, u"vID"_s}, {u"vID"_s}};
        return QList<TableDefinition>{
            {u"baby"_s,
             id + u", 宝贝名称 varchar(255), 宝贝链接 text, FileName varchar(255), IsDL BIT DEFAULT 0"_s,
             {u"IsDL"_s},
             {{u"FileName"_s, u"IsDL"_s, u"ID"_s}}},
            {u"images"_s,
             id + u", weburl text, localurl text, replaceurl text, IsSuccess BIT DEFAULT 0"_s,
             {u"IsSuccess"_s},
             {{u"weburl"_s}}},
            {u"AliCat"_s, cat, {u"isLower"_s}, catIndexes},
            {u"AliPro"_s, pro, {u"isKey"_s, u"IsCheck"_s}, proIndexes},
            {u"AliVal"_s, val, {}, valIndexes},
            {u"TbCat"_s, cat, {u"isLower"_s}, catIndexes},
            {u"TbPro"_s, pro, {u"isKey"_s, u"IsCheck"_s}, proIndexes},
            {u"TbVal"_s, val, {}, valIndexes},
            {u"AliTbCat"_s, id + u", acID Int DEFAULT 0, tcID Int DEFAULT 0"_s, {}, {{u"acID"_s}, {u"tcID"_s}}},
            {u"AliTbPro"_s,
             id + u", apID Int DEFAULT 0, tpID Int DEFAULT 0, atcID Int DEFAULT 0"_s,
             {},
             {{u"atcID"_s}, {u"apID"_s}}},
            {u"AliTbVal"_s,
             id + u", avID Int DEFAULT 0, tvID Int DEFAULT 0, atpID Int DEFAULT 0"_s,
             {},
             {{u"atpID"_s}, {u"avID"_s}}},
            {u"SaleAli"_s,
             id + u", sCat varchar(255), sCatID Int DEFAULT 0, sName varchar(255), sNameID Int DEFAULT 0, "
                  u"aName varchar(255), atcID Int DEFAULT 0"_s,
             {},
             {{u"atcID"_s}}},
            {u"DataID"_s, u"ID Int"_s, {}, {}},
            {u"ExportedProducts"_s,
             id + u", OfferId varchar(255), Link text, SaveFile text, ExportedAt varchar(19)"_s,
             {},
             {{u"OfferId"_s}, {u"ExportedAt"_s}}},
        };
    }();
    return definitions;
}

// A yes/no column takes -1 for yes and 0 for no whatever was written: 1 (or any other nonzero value) becomes -1,
// NULL becomes 0. SQLite cannot change a row before it is stored, so the triggers correct it right after.
QStringList yesNoTriggers(const QString &table, const QString &column)
{
    // IS NOT treats NULL as a value, so NULL passes too and gets corrected. The correcting UPDATE
    // writes 0 or -1, which fails this condition, so the triggers stop there. Example: 1 or 5
    // becomes -1, NULL becomes 0.
    const QString when = u"WHEN NEW.%1 IS NOT 0 AND NEW.%1 IS NOT -1"_s.arg(column);
    const QString body = u"BEGIN UPDATE %1 SET %2 = CASE WHEN NEW.%2 IS NULL OR NEW.%2 = 0 THEN 0 ELSE -1 END "
                         u"WHERE rowid = NEW.rowid; END"_s.arg(table, column);
    // Two triggers per column, named table_column_insert and table_column_update, for example
    // AliPro_isKey_insert.
    return {
        u"CREATE TRIGGER %1_%2_insert AFTER INSERT ON %1 %3 %4"_s.arg(table, column, when, body),
        u"CREATE TRIGGER %1_%2_update AFTER UPDATE OF %2 ON %1 %3 %4"_s.arg(table, column, when, body),
    };
}

const TableDefinition *findDefinition(const QString &name)
{
    // Case-insensitive, so "alipro" finds AliPro.
    for (const TableDefinition &definition : tableDefinitions()) {
        if (definition.name.compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    }
    return nullptr;
}

// Every table and view the database lists, system tables included.
bool listTables(Database &db, QStringList &names, QString &error)
{
    // sqlite_master does not list itself, so both names of the schema table are added by hand and
    // count as present.
    names = {u"sqlite_master"_s, u"sqlite_schema"_s};
    // Views count as well, so a view with a working table's name keeps EnsureTables from making
    // that table.
    Statement statement = db.prepare(u"SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"_s);
    while (statement.next())
        names.append(statement.text(0));
    if (!statement.ok()) {
        error = statement.error();
        return false;
    }
    return true;
}

} // namespace

const QStringList &RequiredTables()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TableDefinition &definition : tableDefinitions())
            list.append(definition.name);
        return list;
    }();
    return names;
}

QStringList tableDefinition(const QString &name)
{
    const TableDefinition *definition = findDefinition(name);
    if (!definition)
        return {};
    // The table is created under its defined spelling: tableDefinition("alipro") yields CREATE
    // TABLE AliPro. It comes first, as its triggers and indexes refer to it.
    QStringList statements{u"CREATE TABLE %1 (%2)"_s.arg(definition->name, definition->columns)};
    for (const QString &column : definition->yesNo)
        statements += yesNoTriggers(definition->name, column);
    for (const QStringList &columns : definition->indexes) {
        statements.append(
            u"CREATE INDEX %1_%2 ON %1 (%3)"_s.arg(definition->name, columns.join(u'_'), columns.join(u", "_s)));
    }
    return statements;
}

Result<void> CreateDatabase(const QString &path)
{
    return Database::createFile(path);
}

Result<void> EnsureTables(Database &db, const QStringList &names)
{
    if (!db.isOpen())
        return fail(u"the database is not open"_s);
    QStringList existing;
    QString error;
    if (!listTables(db, existing, error))
        return fail(error);

    QList<bool> flags;
    for (const QString &name : names)
        flags.append(existing.contains(name, Qt::CaseInsensitive));
    if (flags.size() != names.size())
        return fail(u"获取表格的数量跟实际的数量不一致"_s);

    for (qsizetype i = 0; i < names.size(); ++i) {
        if (flags.at(i))
            continue;
        // A missing name without a definition ends the run before anything is made for it; tables
        // made for earlier names stay.
        const QStringList statements = tableDefinition(names.at(i));
        if (statements.isEmpty())
            return fail(u"no definition for the table %1"_s.arg(names.at(i)));
        // A table, its triggers and its indexes are committed together; a failing statement
        // returns before the commit.
        Transaction transaction(db);
        if (!transaction.ok())
            return fail(transaction.error());
        for (const QString &sql : statements) {
            if (Result<void> result = db.execScript(sql); !result.ok())
                return result;
        }
        if (Result<void> result = transaction.commit(); !result.ok())
            return result;
    }
    return {};
}

TableCheck TableExists(Database &db, const QString &name)
{
    if (!db.isOpen())
        return {false, u"the database is not open"_s};
    QStringList existing;
    QString error;
    if (!listTables(db, existing, error))
        return {false, error};
    return {existing.contains(name, Qt::CaseInsensitive), QString()};
}

ScratchSelection SelectionToScratch(Database &db, const QStringList &selectedKeys, const QString &keyColumn)
{
    ScratchSelection selection;
    // Only the key column "ID" counts as the product list, compared without regard to case.
    const bool productList = keyColumn.compare(u"ID"_s, Qt::CaseInsensitive) == 0;
    if (!productList && !selectedKeys.isEmpty())
        selection.firstKey = selectedKeys.first().trimmed().toLongLong();

    // On any failure the fragment stays empty: DataID may still hold an earlier selection, and a statement
    // limited to it would act on the wrong rows.
    Transaction transaction(db);
    if (!transaction.ok())
        return {false, transaction.error(), QString(), selection.firstKey};
    if (Result<void> cleared = db.exec(u"DELETE FROM DataID"_s); !cleared.ok())
        return {false, cleared.error(), QString(), selection.firstKey};
    // One prepared statement is rebound and run once per key.
    Statement insert = db.prepare(u"INSERT INTO DataID(ID) VALUES(?)"_s);
    for (const QString &key : selectedKeys) {
        const QString trimmed = key.trimmed();
        if (trimmed.isEmpty())
            continue;
        bool number = false;
        // Number keys are stored as integers and others as text, so "17" stores 17 while "A7"
        // stores 'A7'. DataID has no unique index, so a repeated key is inserted again.
        const qint64 id = trimmed.toLongLong(&number);
        if (number)
            insert.bind(1, id);
        else
            insert.bind(1, trimmed);
        if (!insert.exec())
            return {false, insert.error(), QString(), selection.firstKey};
    }
    if (Result<void> committed = transaction.commit(); !committed.ok())
        return {false, committed.error(), QString(), selection.firstKey};
    // Set only once the commit succeeded. The product-list fragment names its own column after "
    // and ", while the other begins at " in", leaving the column to whatever text precedes it.
    selection.fragment = productList ? u" and ID in (select ID from DataID)"_s : u" in (select ID from DataID)"_s;
    return selection;
}

} // namespace rs
