#pragma once

#include "support/localsite.h"
#include "support/tempdir.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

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

// What a finished run of the program left behind.
struct CommandResult
{
    bool finished = false;
    int exitCode = -1;
    QStringList out; // standard output, line by line, empty lines left out
    QString err;

    QStringList linesWith(const QString &text) const { return out.filter(text); }
    // The lines after "读取失败的产品页面地址：" up to the end of the summary.
    QStringList failedProducts() const;
    QString dump() const { return out.join(u'\n') + QStringLiteral("\n--- stderr ---\n") + err; }
};

// A product of the list table.
struct BabyRow
{
    qint64 id = 0;
    QString link;
    QString fileName;
    qint64 isDl = 0;
};

LocalSite &site();

// Runs the program (`list` and `products`) against the local site, in a fresh data folder per test.
class ProductCommandTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // settings.ini with the proxy pointing at the local site, the defaults of these tests and the given keys
    // ("SECTION/Key" -> value) on top.
    void writeSettings(const QMap<QString, QString> &keys = {});
    QString saveFile() const { return m_data.filePath(QStringLiteral("out/goods.csv")); }
    QString databasePath() const { return m_data.filePath(QStringLiteral("DB.MDB")); }

    // Runs `ruoshan --data-dir <folder> <arguments>` and waits for it to end. onLine, when given, sees every line
    // of standard output as it arrives and may act on the process.
    CommandResult run(const QStringList &arguments,
                      const std::function<void(const QString &, QProcess &)> &onLine = {});
    CommandResult list(const QString &address);
    CommandResult products(const QStringList &extra = {},
                           const std::function<void(const QString &, QProcess &)> &onLine = {});
    // Adds single product addresses to the list, each with its own list run.
    void listProducts(const QStringList &links);

    QList<BabyRow> baby() const;
    QStringList babyLinks() const;

    TempDir m_data;
    QMap<QString, QString> m_settings;
};

QString productLink(const QString &name);

} // namespace rs::test
