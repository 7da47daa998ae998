// The demo's sample shop, collected with the program's default picture options: what a seller trying the program
// with `scripts/start --demo` gets.

#include "featurerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

using DemoShop = FeatureRunTest;

TEST_F(DemoShop, YieldsTbiMainPicturesAndSavedRewrittenDescriptionPicturesWithDefaultOptions)
{
    const CommandResult listed = runProgram({u"list"_s, u"http://demo2x3.1688.com/"_s, u"--save"_s, saveFile()});
    ASSERT_TRUE(listed.finished && listed.exitCode == 0) << listed.dump().toStdString();
    const CommandResult run = products();
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.dump().toStdString();

    const SaveRows file = readSaveRows(saveFile());
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    ASSERT_EQ(file.rows.size(), 6) << run.dump().toStdString();

    // Main pictures: .tbi files in the save file's picture folder, named in each row.
    const QString mainFolder = m_data.filePath(u"out/goods"_s);
    const QStringList tbi = QDir(mainFolder).entryList({u"*.tbi"_s}, QDir::Files);
    EXPECT_GE(tbi.size(), 6) << run.dump().toStdString();
    // Each row names its main pictures ("name:0:index:|;"), and each named one is a whole picture there.
    static const QRegularExpression mainPiece(u"([0-9A-Za-z_-]+):0:\\d+:"_s);
    for (const auto &row : file.rows) {
        const QString column = row.value(u"新图片"_s);
        int named = 0;
        for (auto it = mainPiece.globalMatch(column); it.hasNext();) {
            const QString tbiFile = mainFolder + u'/' + it.next().captured(1) + u".tbi"_s;
            QFile picture(tbiFile);
            ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << tbiFile.toStdString();
            EXPECT_TRUE(picture.readAll().startsWith("\xFF\xD8\xFF")) << tbiFile.toStdString();
            ++named;
        }
        EXPECT_GE(named, 1) << row.value(u"宝贝链接"_s).toStdString() << ": " << column.toStdString();
    }

    // Description pictures: saved beside the save file, and each row's description points at the saved files.
    const QString descBase = QDir(m_data.path()).absolutePath() + u"/out/goods_描述图片/"_s;
    static const QRegularExpression src(u"src=\"\"(.*?)\"\""_s);
    for (const auto &row : file.rows) {
        const QString description = row.value(u"宝贝描述"_s);
        SCOPED_TRACE(row.value(u"宝贝链接"_s).toStdString());
        EXPECT_FALSE(description.contains(u"taobaocdn.com"_s)) << description.left(600).toStdString();
        int saved = 0;
        for (auto it = src.globalMatch(description); it.hasNext();) {
            const QString address = it.next().captured(1);
            if (!address.startsWith(descBase))
                continue;
            ++saved;
            QFile picture(address);
            ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << address.toStdString();
            EXPECT_TRUE(picture.readAll().startsWith("\xFF\xD8\xFF")) << address.toStdString();
        }
        EXPECT_EQ(saved, 3) << description.left(600).toStdString();
    }
    EXPECT_LT(run.out.indexOf(u"读取失败的产品描述图片地址："_s), 0) << run.dump().toStdString();
}

} // namespace
} // namespace rs::test
