#pragma once

#include "support/programrun.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

enum class Layout { V4, V5 };

// The column names of the header line of a layout.
QStringList headerNames(Layout layout);

// A save file as a strict reader sees it: the byte-order mark, the header of the layout, then rows that each end
// with tab CR LF and hold the layout's columns plus the empty last field. error names the first violation.
struct SaveFileContent
{
    QString error;
    QList<QStringList> rows; // every field of every row, the empty last one left out
    QStringList rawRows;     // the rows as text, without their tab CR LF

    bool ok() const { return error.isEmpty(); }
    // The value of the 宝贝链接 column of every row.
    QStringList links(Layout layout) const;
};

// Reads a save file of the layout.
SaveFileContent readSaveFile(const QString &path, Layout layout);

// Runs the program (`list` and `products`) against the local site, in a fresh data folder per test.
class ProductCommandTest : public ProgramTest
{
protected:
    QMap<QString, QString> defaultSettings() const override;
    QString saveFile() const { return m_data.filePath(QStringLiteral("out/goods.csv")); }

    CommandResult list(const QString &address);
    CommandResult products(const QStringList &extra = {}, const LineCallback &onLine = {});
    // Adds single product addresses to the list, each with its own list run.
    void listProducts(const QStringList &links);

    QStringList babyLinks() const;
};

QString productLink(const QString &name);

} // namespace rs::test
