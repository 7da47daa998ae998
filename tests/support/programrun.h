#pragma once

#include "support/localsite.h"
#include "support/sitefixture.h"
#include "support/tempdir.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rs::test {

// What a finished run of the program left behind.
struct CommandResult
{
    bool finished = false;
    int exitCode = -1;
    QStringList out; // standard output, line by line, empty lines included
    QString err;

    bool hasLine(const QString &line) const { return out.contains(line); }
    // Lines that contain the text.
    QStringList linesWith(const QString &text) const { return out.filter(text); }
    bool mentions(const QString &text) const { return !linesWith(text).isEmpty(); }
    // The lines after "读取失败的页面地址：" up to the empty line that ends the list summary.
    QStringList failedPages() const;
    // The addresses after "读取失败的产品页面地址：" in the product summary.
    QStringList failedProducts() const;
    // The worker numbers of the lines "线程 N 正在读取产品列表的第 ..." and their retries.
    QSet<int> pageWorkers() const;
    QString dump() const { return out.join(u'\n') + QStringLiteral("\n--- stderr ---\n") + err; }
};

// One row of the product list table baby.
struct BabyRow
{
    qint64 id = 0;
    QString title;
    QString link;
    QString fileName;
    qint64 isDl = 0;
};

// Sees every line of standard output as it arrives and may act on the process.
using LineCallback = std::function<void(const QString &, QProcess &)>;

// Runs the program itself, `ruoshan --data-dir <folder> ...`, against the local site, in a fresh data folder per
// test.
class ProgramTest : public ::testing::Test
{
protected:
    // Resets the site (resetSite()) and writes settings.ini with the proxy pointing at the site and
    // defaultSettings() on top.
    void SetUp() override;
    // The keys ("SECTION/Key" -> value) every test of the fixture starts with.
    virtual QMap<QString, QString> defaultSettings() const { return {}; }

    // Rewrites settings.ini (GBK, as the program reads it) with the given keys on top of the current ones.
    void writeSettings(const QMap<QString, QString> &keys = {});
    QString databasePath() const { return m_data.filePath(QStringLiteral("DB.MDB")); }

    // Runs the program with the arguments after --data-dir and waits for it to end.
    CommandResult runProgram(const QStringList &arguments, const LineCallback &onLine = {});
    // The same in two halves, for programs that run side by side: starts it (null after a failure, which is
    // reported), then waits for it to end and collects what it said.
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments);
    CommandResult finishProgram(QProcess &process, const LineCallback &onLine = {});

    // The rows of baby in the order of their ID.
    QList<BabyRow> babyRows() const;

    TempDir m_data;
    QMap<QString, QString> m_settings;
    // When set, runProgram starts this command with the program and its arguments after it (a wrapper that
    // prepares the program's surroundings and then runs it).
    QStringList m_launcher;
};

} // namespace rs::test
