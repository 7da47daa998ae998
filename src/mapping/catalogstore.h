#pragma once

#include "foundation/database/database.h"

#include <QString>

namespace rs {

class Database;

// The two sites whose catalogues are kept: categories (AliCat / TbCat), attributes (AliPro / TbPro) and values
// (AliVal / TbVal).
enum class Site { Alibaba, Taobao };

QString categoryTable(Site site);
QString attributeTable(Site site);
QString valueTable(Site site);

// Each store gives the row ID it stored or found, or its error text with the operation's prefix.

// Stores a category by its site id: the row of that cID is updated in place (it keeps its row ID and thus every
// correspondence that names it), or a new row is added. Rows are never deleted.
Result<qint64> StoreCategory(Database &db, Site site, qint64 cID, qint64 pID, int level, bool leaf,
                             const QString &name);

// Stores an attribute of the category row cID by its site id pID, updating the row of the same category and pID.
Result<qint64> StoreAttribute(Database &db, Site site, qint64 cID, qint64 pID, const QString &name, bool required,
                              int inputType, qint64 fID, qint64 vID);

// Stores a value of the attribute row pID by its site id vID, updating the row of the same attribute and vID.
Result<qint64> StoreAttributeValue(Database &db, Site site, qint64 pID, qint64 vID, const QString &text);

} // namespace rs
