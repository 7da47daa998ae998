#pragma once

#include "support/savefilereader.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

// A save file's rows as column name -> field as written (quotes included), read by the strict reader
// (readSaveFile): the names are the layout's, and a header that is not the layout's is an error like any other.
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

SaveRows readSaveRows(const QString &path, Layout layout = Layout::V4);

// A field as the save file quotes it.
QString quoted(const QString &value);
// The address of a product page of the local site (tests/data/product/pages/<name>.html).
QString productLink(const QString &name);

} // namespace rs::test
