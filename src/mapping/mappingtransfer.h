#pragma once

#include "mapping/mappingfile.h"

#include <QStringList>

namespace rs {

class Database;

// How many records a transfer took or left.
struct MappingCounts final
{
    qint64 categories = 0;
    qint64 attributes = 0;
    qint64 values = 0;
    qint64 aliases = 0;
};

struct MappingExport final
{
    QList<MappedCategory> categories;
    MappingCounts counts;
    // Pairs that name a category, attribute or value row that no longer exists: they cannot be named by site ids.
    qint64 skipped = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Every category pair with its attribute pairs, value pairs and sale aliases, in the order of their row IDs.
MappingExport ExportMapping(Database &db);

struct MappingImport final
{
    MappingCounts stored;
    // One line per pair whose categories, attributes or values are not in the catalogues; it was not stored.
    QStringList unresolved;
    QString error; // a database error: nothing was stored
    bool ok() const { return error.isEmpty(); }
};

// Stores the pairs of a mapping file in one transaction, finding each category, attribute and value by its site
// id. Without replace the file adds to what is there: an Alibaba category keeps one pair (pointed at the file's
// Taobao category; its attribute pairs go when that changes), an Alibaba attribute one pair per category pair (its
// value pairs go when its Taobao attribute changes), value pairs are added, sale aliases added or updated by
// their ids. With replace every pair and sale alias is removed first.
MappingImport ImportMapping(Database &db, const QList<MappedCategory> &categories, bool replace);

} // namespace rs
