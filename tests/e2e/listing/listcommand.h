#pragma once

#include "support/localsite.h"
#include "support/tempdir.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace rs::test {

// One row of the product list table.
struct ListRow
{
    qint64 id = 0;
    QString title;
    QString link;
    QString fileName;
    qint64 isDl = 0;
};

// What a finished run of the program left behind.
struct CommandResult
{
    bool finished = false;
    int exitCode = -1;
    QStringList out; // standard output, line by line
    QString err;

    bool hasLine(const QString &line) const { return out.contains(line); }
    // Lines that contain the text.
    QStringList linesWith(const QString &text) const { return out.filter(text); }
    bool mentions(const QString &text) const { return !linesWith(text).isEmpty(); }
    // The lines after "读取失败的页面地址：" up to the empty line that ends the summary.
    QStringList failedPages() const;
    // The worker numbers of the lines "线程 N 正在读取产品列表的第 ..." and their retries.
    QSet<int> pageWorkers() const;
    QString dump() const { return out.join(u'\n') + QStringLiteral("\n--- stderr ---\n") + err; }
};

// The local site for the whole test program.
LocalSite &site();

// Runs `ruoshan --data-dir <folder> list ...` against the local site, in a fresh data folder per test.
class ListCommandTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // settings.ini with the proxy pointing at the local site and the given keys ("SECTION/Key" -> value) on top
    // of the defaults of these tests.
    void writeSettings(const QMap<QString, QString> &keys = {});
    QString saveFile() const { return m_data.filePath(QStringLiteral("out/list.csv")); }
    QString databasePath() const { return m_data.filePath(QStringLiteral("DB.MDB")); }

    // Runs the list command for the address and waits for it to end. onLine, when given, sees every line of
    // standard output as it arrives and may act on the process.
    CommandResult runList(const QString &address, const QStringList &extra = {},
                          const std::function<void(const QString &, QProcess &)> &onLine = {});

    QList<ListRow> rows() const;
    QStringList links() const;

    TempDir m_data;
    QMap<QString, QString> m_settings;
};

// The generated shops of the local site: offer i of page p.
QString offerLink(int page, int index);
QString offerTitle(const QString &shop, int page, int index);
QString pageAddress(const QString &shop, int page);

} // namespace rs::test
