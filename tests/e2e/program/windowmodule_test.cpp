#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

// The program copied alone into a folder: without the window module beside it, the window cannot be shown, which
// must be said, while the headless commands need nothing of it.
TEST(WindowModule, MissingModuleIsReportedAndHeadlessCommandsStillRun)
{
    TempDir dir;
    const QString program = dir.filePath(u"ruoshan"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUOSHAN_BINARY), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFileInfo(QStringLiteral(RUOSHAN_BINARY)).permissions()));
    const QString data = dir.filePath(u"data"_s);

    QProcess window;
    window.start(program, {u"--data-dir"_s, data});
    ASSERT_TRUE(window.waitForFinished(30000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 2);
    const QString error = QString::fromUtf8(window.readAllStandardError());
    EXPECT_TRUE(error.contains(u"无法加载程序窗口模块"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(dir.filePath(u"ruoshan-window.so"_s))) << error.toStdString();

    // A product run with an empty list is refused for that reason, not for the missing module.
    QProcess products;
    products.start(program, {u"--data-dir"_s, data, u"products"_s, u"--save"_s, dir.filePath(u"out.csv"_s)});
    ASSERT_TRUE(products.waitForFinished(30000));
    const QString said = QString::fromUtf8(products.readAllStandardOutput() + products.readAllStandardError());
    EXPECT_FALSE(said.contains(u"窗口模块"_s)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"请先下载(或添加)产品列表再执行下载！"_s)) << said.toStdString();
}

} // namespace
