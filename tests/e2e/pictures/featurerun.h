#pragma once

#include "support/programrun.h"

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

// The products command with the features of a product run switched by settings: lists the pages, runs the
// products, reads the save file. The settings start at the program's defaults for the features.
class FeatureRunTest : public ProgramTest
{
protected:
    QMap<QString, QString> defaultSettings() const override;
    QString saveFile() const { return m_data.filePath(QStringLiteral("out/goods.csv")); }

    // Adds the product pages to the list, each with its own list run.
    void listPages(const QStringList &names);
    CommandResult products(const QStringList &extra = {});
    // Lists the pages and runs the products into a new save file; the run has to end with status 0.
    CommandResult runPages(const QStringList &names, const QStringList &extra = {});
    QStringList babyLinks() const;
};

} // namespace rs::test
