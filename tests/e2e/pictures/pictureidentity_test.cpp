// The save file and the picture files of a fixed shop with pictures, compared with a listing of their names and
// hashes that the program made before the way it writes pictures was reworked: that work must not change a name
// or a byte of what a run leaves.

#include "featurerun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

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
        QDirIterator it(base.filePath(folder), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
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

} // namespace
} // namespace rs::test
