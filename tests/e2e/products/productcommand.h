#pragma once

#include "support/programrun.h"
#include "support/savefilereader.h"
#include "support/saverows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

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

} // namespace rs::test
