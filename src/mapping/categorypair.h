#pragma once

#include "mapping/catalogstore.h"
#include "mapping/mappingstore.h"

#include <QString>

namespace rs {

class Database;

// A category of one catalogue found by its site id.
struct CatalogCategory final
{
    qint64 row = 0; // 0: not stored
    bool leaf = false;
    QString path; // the names from the top down, joined by ">>"
    qint64 attributeCount = 0;
};

// Looks a category up by its site id: row 0 when it is not stored. Fails on an error of the database.
Result<CatalogCategory> FindCatalogCategory(Database &db, Site site, qint64 cid);

// The save of the window that adds a category pair: pairs two leaf categories named by their site ids, then pairs
// their top-level attributes and those attributes' values by name. Refuses, before writing anything, a category
// that is not stored or is not a leaf, and an Alibaba category that has a pair already (a product of it converts
// through its first pair only, so a second one would never be used). The pair's ID; `refused` tells a refusal (nothing
// written) from a failure of the store after the checks.
Result<qint64> PairLeafCategories(Database &db, qint64 aliCid, qint64 tbCid, bool *refused = nullptr);

// The attribute and value pairs below a category pair.
struct PairDetails final
{
    qint64 attributePairs = 0;
    qint64 valuePairs = 0;
};
PairDetails CountPairDetails(Database &db, qint64 pairId);

} // namespace rs
