#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

// A save file's rows as column name -> field as written (quotes included), the names taken from its header line.
// error names the first thing a reader could not take: no byte-order mark, a row without tab CR LF, a row whose
// number of fields differs from the header's.
struct SaveRows
{
    QString error;
    QList<QMap<QString, QString>> rows;

    bool ok() const { return error.isEmpty(); }
    // The row of the product page; empty when the file holds none.
    QMap<QString, QString> row(const QString &link) const;
    // The 宝贝链接 of every row, without quotes.
    QStringList links() const;
};

SaveRows readSaveRows(const QString &path);

// A field as the save file quotes it.
QString quoted(const QString &value);
// The address of a product page of the local site (tests/data/product/pages/<name>.html).
QString productLink(const QString &name);

} // namespace rs::test
