#pragma once

#include "support/programrun.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace rs::test {

// Runs `ruoshan --data-dir <folder> list ...` against the local site, in a fresh data folder per test.
class ListCommandTest : public ProgramTest
{
protected:
    QMap<QString, QString> defaultSettings() const override;
    QString saveFile() const { return m_data.filePath(QStringLiteral("out/list.csv")); }

    // Runs the list command for the address and waits for it to end.
    CommandResult runList(const QString &address, const QStringList &extra = {}, const LineCallback &onLine = {});

    QStringList links() const;
};

// The generated shops of the local site: offer i of page p.
QString offerLink(int page, int index);
QString offerTitle(const QString &shop, int page, int index);
QString pageAddress(const QString &shop, int page);

} // namespace rs::test
