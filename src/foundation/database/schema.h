#pragma once

#include "foundation/database/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rs {

// The database file's name in the data folder.
inline constexpr QStringView DatabaseFileName = u"DB.MDB";

// The working tables, in the order they are made.
const QStringList &RequiredTables();

// The CREATE TABLE text of a working table (name compared without regard to case), with the statements that
// go with it: the triggers that keep yes/no columns at -1 / 0 and the lookup indexes. Empty for other names.
QStringList tableDefinition(const QString &name);

// Makes an empty database file at path; fails when a file is already there.
Result<void> CreateDatabase(const QString &path);

// Makes every table of names that the database lacks. Tables that exist (names compared without regard to case)
// are left exactly as they are. Each table is made with its triggers and indexes in one transaction; a failure
// ends the operation, and the tables made before it stay.
Result<void> EnsureTables(Database &db, const QStringList &names = RequiredTables());

// Whether the database lists a table (or view) of that name, compared without regard to case; the error text
// is empty on success.
struct TableCheck final
{
    bool exists = false;
    QString error;
};
TableCheck TableExists(Database &db, const QString &name);

// Fills the scratch table DataID with the selected keys, in selection order, inside one transaction: DataID is
// emptied first, every key is trimmed, empty keys are skipped. The fragment limits a statement to those rows:
// " and ID in (select ID from DataID)" for the key column "ID" (the product list), " in (select ID from DataID)"
// for any other key column ("mid", the mapping grids), where firstKey is the first selected key (0 when nothing
// is selected or it is no number).
struct ScratchSelection final
{
    bool ok = true;
    QString error;
    QString fragment;
    qint64 firstKey = 0;
};
ScratchSelection SelectionToScratch(Database &db, const QStringList &selectedKeys, const QString &keyColumn);

// Category, attribute and value records of the mapping tables.
struct TCatInfo final
{
    qint32 cID = 0;
    bool isLower = false; // a leaf: no subcategories
    QString name;
};
using TCatInfos = QList<TCatInfo>;

struct TProInfo final
{
    QString id;  // row ID
    QString pID; // the site's attribute id
    QString name;
};

struct TValInfo final
{
    QString id;  // row ID
    QString vID; // the site's value id
    QString name;
};

} // namespace rs
