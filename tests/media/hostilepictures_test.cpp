// Description pictures from hostile pages, through the real fetcher and the local site: the bound on the pictures
// taken from one description, and the reasons given for pictures the fetcher refuses.

#include "media/mediasteps.h"

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "media/picturedownload.h"
#include "product/parser/productrunoptions.h"
#include "support/sitefixture.h"
#include "support/siteworkerport.h"
#include "support/tempdir.h"
#include "web/pagefetcher.h"
#include "web/redirectrule.h"

#include <QDir>

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Requests under this prefix reach the test site, which counts them by host and path.
const QString Hostile = u"http://img03.taobaocdn.com/hostile/"_s;

using test::site;
using test::SiteWorkerPort;

class HostilePictures : public ::testing::Test
{
protected:
    // resetSite clears the counts from earlier tests. Each test gets a new database with its
    // tables and settings from defaults, with description pictures saved under m_dir/desc.
    void SetUp() override
    {
        test::resetSite();
        ASSERT_TRUE(site().isRunning());
        m_db = m_dir.filePath(u"DB.MDB"_s);
        ASSERT_TRUE(CreateDatabase(m_db).ok());
        ASSERT_TRUE(EnsureTables(threadConnection(m_db)).ok());
        values = SettingsValues::defaults(m_dir.path(), QDateTime::currentDateTime());
        values.saveImage.descImagePath = m_dir.filePath(u"desc"_s);
        values.saveImage.descImageFolderSelect = 4;
        values.saveImage.imageSubfolder = 1;
        values.descImageFail.failDownLoad = 1; // one attempt, the HTML kept
        mainFolder = m_dir.filePath(u"main"_s);
        QDir().mkpath(mainFolder);
    }
    // TearDown runs before the members are destroyed, so the connection opened for m_db is closed
    // while m_dir still exists.
    void TearDown() override { closeThreadConnection(m_db); }

    // Runs the description step of one product over `description`.
    void runDescription(QString &description)
    {
        MediaRunSetup setup;
        setup.settings = std::make_shared<const SettingsValues>(values);
        setup.list = [](SettingsList) { return QStringList(); };
        setup.databasePath = m_db;
        setup.saveFilePath = m_dir.filePath(u"shop.csv"_s);
        setup.dataDir = m_dir.path();
        MediaSteps steps(std::move(setup));
        const Result<void> started = steps.startRun();
        ASSERT_TRUE(started.ok()) << started.error().toStdString();
        ProductRecord record;
        record.Link = u"http://detail.1688.com/offer/501.html"_s;
        record.OfferId = u"501"_s;
        record.Title = u"商品501"_s;
        record.RowId = 501;
        QString title;
        QStringList scratch;
        ProductAttempt attempt{port, options, title, scratch, 1, mainFolder};
        // Only the step's Ok is checked, since a refused picture must not fail the product.
        ASSERT_TRUE(steps.DownloadDescriptionImages(attempt, record, description).Ok);
    }

    test::TempDir m_dir;
    QString m_db;
    SettingsValues values;
    ProductRunOptions options;
    QString mainFolder;
    SiteWorkerPort port;
};

// A bare img tag outside any link, which the candidate search takes as a loose picture.
QString img(const QString &address)
{
    return u"<img src=\""_s + address + u"\">"_s;
}

struct CapCase
{
    const char *name;
    int most;     // the bound
    int pictures; // in the description
    QString line; // the line that says the bound cut the list, empty: none
};

class DescriptionPictureBound : public HostilePictures, public ::testing::WithParamInterface<CapCase>
{
};

// Fills the description with `pictures` distinct addresses and sets the bound to `most`. Exactly
// min(most, pictures) are fetched, each once and from the start of the list. For manyOver, 12
// pictures under a bound of 2 fetch many-1 and many-2 only. The first DescImageLine is then the
// notice, and the second begins the progress count "1/2(".
TEST_P(DescriptionPictureBound, FirstPicturesUpToTheBoundAreTakenAndTheCutIsLogged)
{
    const CapCase &c = GetParam();
    values.updateInfo.descImageMax = c.most;
    QString description;
    for (int k = 1; k <= c.pictures; ++k)
        description += img(Hostile + u"many-%1.jpg"_s.arg(k));
    runDescription(description);

    const int taken = std::min(c.most, c.pictures);
    // The pattern is a regular expression, so the dot and \d are escaped for the C++ string.
    EXPECT_EQ(site().countMatching(u"hostile/many-\\d+\\.jpg"_s), taken);
    for (int k = 1; k <= taken; ++k)
        EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/many-%1.jpg"_s.arg(k)), 1) << k;
    // Those past the bound keep their web addresses.
    for (int k = taken + 1; k <= c.pictures; ++k)
        EXPECT_TRUE(description.contains(Hostile + u"many-%1.jpg\""_s.arg(k))) << k;

    const QStringList lines = port.texts(DescImageLine);
    ASSERT_FALSE(lines.isEmpty());
    if (c.line.isEmpty()) {
        EXPECT_TRUE(lines.first().startsWith(u" 正在下载产品描述图片 1/%1("_s.arg(taken)))
            << lines.first().toStdString();
    } else {
        EXPECT_EQ(lines.first(), c.line);
        EXPECT_TRUE(lines.value(1).startsWith(u" 正在下载产品描述图片 1/%1("_s.arg(taken)))
            << lines.value(1).toStdString();
    }
}

// below and exactly add no notice line, so progress is the first line; oneOver is the smallest
// list that gets cut.
INSTANTIATE_TEST_SUITE_P(
    Media, DescriptionPictureBound,
    ::testing::Values(CapCase{"below", 5, 3, {}}, CapCase{"exactly", 4, 4, {}},
                      CapCase{"oneOver", 4, 5, u" 产品描述图片共 5 张，超过上限 4 张，只下载前 4 张"_s},
                      CapCase{"manyOver", 2, 12, u" 产品描述图片共 12 张，超过上限 2 张，只下载前 2 张"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// reason is built by the fetcher's own text helpers, so the test follows their wording.
struct RefusedCase
{
    const char *name;
    QString address;
    QString reason;
};

class RefusedPictures : public HostilePictures, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedPictures, FailWithTheFetchersReasonAndTheProductGoesOn)
{
    const RefusedCase &c = GetParam();
    // The refused picture comes first, so fetching good.jpg shows the failure did not stop the
    // rest of the list.
    QString description = img(c.address) + img(Hostile + u"good.jpg"_s);
    runDescription(description);
    EXPECT_TRUE(port.texts(FailedLine).contains(u" ...失败，原因："_s + c.reason))
        << port.texts(FailedLine).join(u'\n').toStdString();
    EXPECT_EQ(site().count(u"img03.taobaocdn.com/hostile/good.jpg"_s), 1);
    // Nothing of the refused picture is left beside the good one.
    EXPECT_EQ(QDir(m_dir.filePath(u"desc/501"_s)).entryList(QDir::Files), QStringList{u"good.jpg"_s});
}

INSTANTIATE_TEST_SUITE_P(Media, RefusedPictures,
                         ::testing::Values(RefusedCase{"gzipBomb", Hostile + u"bomb.jpg"_s,
                                                       fileTooLargeText(qint64(32) << 20)},
                                           RefusedCase{"selfRedirect", Hostile + u"loop.jpg"_s, redirectLimitText()},
                                           RefusedCase{"loopback", u"http://127.0.0.1/taobaocdn.com/private.jpg"_s,
                                                       privateAddressText(u"127.0.0.1"_s)}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace rs
