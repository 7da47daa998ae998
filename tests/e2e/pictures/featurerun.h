#pragma once

#include "support/programrun.h"
#include "support/saverows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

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
