// The save file of a fixed shop, compared byte for byte with the one the program wrote before its product run was
// tuned for speed: work on the run's speed must not change a single byte of what it writes.

#include "productcommand.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace rs::test {
namespace {

const QString GoldenShop = u"http://main2x5.1688.com/"_s;
const QString GoldenFile = QStringLiteral(RUOSHAN_TEST_DATA_DIR "/product/golden/main2x5.csv");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first row (header = row 0) in which two save files differ, for the failure message.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const auto rows = [](const QByteArray &bytes) {
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
            .split(u"\r\n"_s);
    };
    const QStringList a = rows(actual);
    const QStringList e = rows(expected);
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString got = a.value(i);
        const QString want = e.value(i);
        if (got != want)
            return u"row %1\n  written:  %2\n  expected: %3"_s.arg(i).arg(got.left(300), want.left(300));
    }
    return u"no row differs; the sizes are %1 and %2 bytes"_s.arg(actual.size()).arg(expected.size());
}

class SaveFileIdentity : public ProductCommandTest
{
protected:
    QMap<QString, QString> defaultSettings() const override
    {
        QMap<QString, QString> keys = ProductCommandTest::defaultSettings();
        // One list worker and one product worker: the rows come in the order of the shop's pages.
        keys.insert(u"UPDATEINFO/DBListThreadNum"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DBThreadNum"_s, u"1"_s);
        keys.insert(u"UPDATEINFO/DownLoadImage"_s, u"0"_s);
        return keys;
    }
};

TEST_F(SaveFileIdentity, GeneratedShopGivesTheSameBytesAsBefore)
{
    const QByteArray expected = fileBytes(GoldenFile);
    ASSERT_FALSE(expected.isEmpty()) << "missing " << GoldenFile.toStdString();

    const CommandResult listed = list(GoldenShop);
    ASSERT_EQ(listed.exitCode, 0) << listed.dump().toStdString();
    const CommandResult run = products();
    ASSERT_EQ(run.exitCode, 0) << run.dump().toStdString();

    const QByteArray written = fileBytes(saveFile());
    EXPECT_TRUE(written == expected) << firstDifference(written, expected).toStdString();
}

} // namespace
} // namespace rs::test
