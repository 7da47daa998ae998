// The save file and the picture files of a fixed shop with pictures, compared with a listing of their names and
// hashes that the program made before the way it writes pictures was reworked: that work must not change a name
// or a byte of what a run leaves.

#include "featurerun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

const QString GoldenShop = u"http://soak2x5.1688.com/"_s;
const QString GoldenListing = QStringLiteral(RUOSHAN_TEST_DATA_DIR "/product/golden/soak2x5-pictures.txt");

QString fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"unreadable"_s;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// "path<TAB>sha256" of every file below the folders, the paths relative to `root`, sorted.
QStringList listing(const QString &root, const QStringList &folders)
{
    QStringList lines;
    const QDir base(root);
    for (const QString &folder : folders) {
        QDirIterator it(base.filePath(folder), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            lines += base.relativeFilePath(path) + u'\t' + fileHash(path);
        }
    }
    lines.sort();
    return lines;
}

QStringList goldenLines()
{
    QFile file(GoldenListing);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class PictureIdentity : public FeatureRunTest
{
protected:
    QMap<QString, QString> defaultSettings() const override
    {
        QMap<QString, QString> keys = FeatureRunTest::defaultSettings();
        // One worker of each kind: the products come in the shop's order, and so do the numbers of their names.
        keys.insert(u"UPDATEINFO/DBListThreadNum"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DBThreadNum"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DownLoadImageMode"_s, u"0"_s);
        keys.insert(u"UPDATEINFO/DownLoadImage"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/IsSalePros"_s, u"1"_s);
        // Names that do not change from run to run: main pictures by title and numbered, sale pictures by address.
        keys.insert(u"RENAMETBI/TbiNominate1"_s, u"1"_s);
        keys.insert(u"RENAMETBI/TbiNominate2"_s, u"0"_s);
        // Replacement addresses that do not hold the data folder's path.
        keys.insert(u"ReplaceOption/ReplaceType"_s, u"1"_s);
        keys.insert(u"ReplaceOption/ReplaceAddr"_s, u"http://pictures.example/shop"_s);
        return keys;
    }
};

TEST_F(PictureIdentity, ShopWithPicturesLeavesTheSameNamesAndBytesAsBefore)
{
    const QStringList expected = goldenLines();
    ASSERT_FALSE(expected.isEmpty()) << "missing " << GoldenListing.toStdString();

    const CommandResult listed = runProgram({u"list"_s, GoldenShop, u"--save"_s, saveFile()});
    ASSERT_EQ(listed.exitCode, 0) << listed.dump().toStdString();
    const CommandResult run = products();
    ASSERT_EQ(run.exitCode, 0) << run.dump().toStdString();

    const QStringList written = listing(m_data.path(), {u"out"_s});
    EXPECT_EQ(written, expected) << "written:\n" << written.join(u'\n').toStdString();
}

// A link that another user put where the run writes: at the name of a picture, the run takes the next name; as the
// save file, the run refuses to start. The file behind the link is left as it was.
TEST_F(PictureIdentity, LinksAtAPictureNameAndAtTheSaveFileAreNotWrittenThrough)
{
    TempDir elsewhere;
    const QString victim = elsewhere.filePath(u"private.key"_s);
    const QByteArray secret = "the victim's own file";
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(secret) == secret.size());
    }
    const auto victimBytes = [&] {
        QFile file(victim);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    const CommandResult listed = runProgram({u"list"_s, GoldenShop, u"--save"_s, saveFile()});
    ASSERT_EQ(listed.exitCode, 0) << listed.dump().toStdString();

    const QString linkedSave = m_data.filePath(u"out/linked.csv"_s);
    ASSERT_TRUE(QFile::link(victim, linkedSave));
    const CommandResult refused = runProgram({u"products"_s, u"--save"_s, linkedSave, u"--replace"_s});
    EXPECT_NE(refused.exitCode, 0) << refused.dump().toStdString();
    EXPECT_TRUE(refused.dump().contains(u"符号链接"_s)) << refused.dump().toStdString();
    EXPECT_EQ(victimBytes(), secret);

    const QString folder = m_data.filePath(u"out/goods_描述图片/休闲 T恤 衬衫 9000000002004"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(victim, folder + u"/soak-9000000002004-d1.jpg"_s));
    const CommandResult run = products();
    ASSERT_EQ(run.exitCode, 0) << run.dump().toStdString();
    EXPECT_EQ(victimBytes(), secret);
    EXPECT_TRUE(QFileInfo(folder + u"/soak-9000000002004-d1.jpg"_s).isSymLink());
    EXPECT_TRUE(QFileInfo(folder + u"/soak-9000000002004-d1_1.jpg"_s).size() > 0) << run.dump().toStdString();
}

} // namespace
} // namespace rs::test
