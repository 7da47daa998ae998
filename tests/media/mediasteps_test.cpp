/*
 * Drives MediaSteps end to end against the fixture's site. Each test first adjusts SettingsValues,
 * then builds a run with start(), then calls one step with a ProductAttempt tied to a
 * SiteWorkerPort. The steps are DownloadDescriptionImages, DownloadImages, EditDescription and
 * DeleteCustomImages. The checks read three things a step leaves behind: how often the site saw
 * each address, the files in the description and main folders, and the numbered lines the port
 * collected. Settings must change before start(), because the run gets its own shared copy. The
 * MainPictures fixture first fetches the product page so the record carries its text.
 */
#include "media/mediasteps.h"

#include "foundation/database/database.h"
#include "foundation/database/schema.h"
#include "product/parser/productrunoptions.h"
#include "support/sitefixture.h"
#include "support/siteworkerport.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "qtprinters.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace Qt::StringLiterals;

namespace rs {
namespace {

// Address prefix of every picture the tests use; site().count() takes the same address without its
// scheme.
const QString Tb = u"http://img01.taobaocdn.com/pics/"_s;

using test::site;
using test::SiteWorkerPort;

class MediaRun : public test::SiteFixture
{
protected:
    // Each test gets a new database with its tables in its own temporary folder, then default
    // settings. The overrides used here are the ones descFolder() assumes: description pictures go
    // to desc/<offer id> for each product. mainFolder is created because the main-picture tests
    // list files in it.
    void SetUp() override
    {
        test::SiteFixture::SetUp();
        // A failed base SetUp leaves no temporary folder to build on, so the rest is skipped.
        if (HasFatalFailure())
            return;
        m_db = m_dir.filePath(u"DB.MDB"_s);
        ASSERT_TRUE(CreateDatabase(m_db).ok());
        ASSERT_TRUE(EnsureTables(threadConnection(m_db)).ok());
        values = SettingsValues::defaults(m_dir.path(), QDateTime::currentDateTime());
        values.saveImage.descImagePath = m_dir.filePath(u"desc"_s);
        values.saveImage.descImageFolderSelect = 4;
        values.saveImage.imageSubfolder = 1;
        values.downLoadImageRange.ali = 0;
        mainFolder = m_dir.filePath(u"main"_s);
        QDir().mkpath(mainFolder);
    }
    // Closes only this thread's connection; the worker threads in the concurrent test close their
    // own before they end.
    void TearDown() override { closeThreadConnection(m_db); }

    // Hands a snapshot of values and a lookup into lists to a new MediaSteps and starts its run.
    // Edits to values after this call are not seen by that run, but the lambda reads lists through
    // this, so list edits are. A failed start is reported while the steps are still returned.
    std::unique_ptr<MediaSteps> start()
    {
        MediaRunSetup setup;
        setup.settings = std::make_shared<const SettingsValues>(values);
        setup.list = [this](SettingsList which) { return lists[which]; };
        setup.databasePath = m_db;
        setup.saveFilePath = m_dir.filePath(u"shop.csv"_s);
        setup.dataDir = m_dir.path();
        auto steps = std::make_unique<MediaSteps>(std::move(setup));
        const Result<void> started = steps->startRun();
        EXPECT_TRUE(started.ok()) << started.error().toStdString();
        return steps;
    }

    // Keeps the record together with the title and scratch list that attempt() passes to
    // ProductAttempt, so every attempt for one product uses the same title and scratch.
    struct Product
    {
        ProductRecord record;
        QString title;
        QStringList scratch;
    };
    // Everything derives from the offer text: "101" gives row id 101, title 商品101 and a link
    // ending in 101.html, and its pictures are expected under descFolder("101").
    Product product(const QString &offer)
    {
        Product p;
        p.record.Link = u"http://detail.1688.com/offer/"_s + offer + u".html"_s;
        p.record.OfferId = offer;
        p.record.Title = u"商品"_s + offer;
        p.record.RowId = offer.toLongLong();
        return p;
    }
    // Worker defaults to 1; the concurrent and failure tests pass their own numbers.
    ProductAttempt attempt(SiteWorkerPort &port, Product &p, int worker = 1)
    {
        return ProductAttempt{port, options, p.title, p.scratch, worker, mainFolder};
    }

    QString descFolder(const QString &offer) const { return m_dir.filePath(u"desc/"_s + offer); }

    test::TempDir m_dir;
    QString m_db;
    SettingsValues values;
    std::map<SettingsList, QStringList> lists;
    ProductRunOptions options;
    QString mainFolder;
};

// Builds one img tag for name under Tb, so the expected rewritten description can be written out
// in full.
QString img(const QString &name)
{
    return u"<img src=\""_s + Tb + name + u"\">"_s;
}

TEST_F(MediaRun, SharedPictureIsDownloadedOncePerRun)
{
    auto steps = start();
    SiteWorkerPort port;
    Product first = product(u"101"_s);
    Product second = product(u"102"_s);
    QString d1 = u"<p>a</p>"_s + img(u"shared.jpg"_s) + img(u"one.png"_s);
    QString d2 = img(u"shared.jpg"_s) + u"<p>b</p>"_s;
    ProductAttempt a1 = attempt(port, first);
    ProductAttempt a2 = attempt(port, second);
    ASSERT_TRUE(steps->DownloadDescriptionImages(a1, first.record, d1).Ok);
    // The second product names the same picture, so the run must reuse the file the first product
    // saved instead of fetching it again.
    ASSERT_TRUE(steps->DownloadDescriptionImages(a2, second.record, d2).Ok);

    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/shared.jpg"_s), 1);
    const QString saved = descFolder(u"101"_s) + u"/shared.jpg"_s;
    EXPECT_TRUE(QFileInfo(saved).size() > 0);
    // Both tags of the first description now point at files in the first product's folder, and the
    // second description points at that same shared file.
    EXPECT_EQ(d1,
              u"<p>a</p>"_s + u"<img src=\""_s + saved + u"\"><img src=\""_s + descFolder(u"101"_s) + u"/one.png\">"_s);
    EXPECT_EQ(d2, u"<img src=\""_s + saved + u"\"><p>b</p>"_s);
    // Stage 61 carries exactly one skip line, for the second use of shared.jpg.
    EXPECT_EQ(port.texts(61), QStringList{u" 图片已经存在，跳过不下载！"_s});
    // Picture 1 of 2 shows as 50% in the first stage-22 line.
    EXPECT_EQ(port.texts(22).first(), u" 正在下载产品描述图片 1/2(50%)："_s + Tb + u"shared.jpg..."_s);
    EXPECT_TRUE(first.record.DescImagesSaved);
    EXPECT_EQ(first.record.DescImageFolder, descFolder(u"101"_s));
}

TEST_F(MediaRun, SharedPictureOnManyWorkersAtOnceIsStillDownloadedOnce)
{
    auto steps = start();
    std::vector<std::thread> workers;
    std::vector<QString> results(6);
    for (int w = 0; w < 6; ++w) {
        // Six threads ask for one picture at the same time, each with its own port, worker number
        // and product 200 to 205. Each closes its database connection before it ends.
        workers.emplace_back([&, w] {
            SiteWorkerPort port;
            Product p = product(QString::number(200 + w));
            ProductAttempt a = attempt(port, p, w + 1);
            QString d = img(u"together.jpg"_s);
            EXPECT_TRUE(steps->DownloadDescriptionImages(a, p.record, d).Ok);
            results[w] = d;
            closeThreadConnection(m_db);
        });
    }
    for (std::thread &t : workers)
        t.join();
    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/together.jpg"_s), 1);
    // All six rewritten descriptions are equal, so every worker ended up pointing at the one saved
    // file.
    for (const QString &d : results)
        EXPECT_EQ(d, results.front());
}

// One row of the failure table: mode, deleteHtml and retries feed the descImageFail settings, and
// the last three fields are what the test expects from them.
struct FailCase
{
    const char *name;
    int mode;
    bool deleteHtml;
    int retries;
    int requests;  // requests the site sees for the picture
    bool deleted;  // the HTML is gone
    int lastStage; // the closing line
};

class FailureModes : public MediaRun, public ::testing::WithParamInterface<FailCase>
{
};

TEST_P(FailureModes, FailedPictureFollowsTheMode)
{
    const FailCase &c = GetParam();
    // The repeat and try-repeat counts, and both delete flags, are each set from a single field,
    // so the two of a pair never differ in any case.
    values.descImageFail.failDownLoad = c.mode;
    values.descImageFail.repeatTimes = c.retries;
    values.descImageFail.tryRepeatTimes = c.retries;
    values.descImageFail.deleteHtml = c.deleteHtml;
    values.descImageFail.tryDeleteHtml = c.deleteHtml;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"301"_s);
    ProductAttempt a = attempt(port, p, 3);
    const QString bad = img(u"missing-1.jpg"_s);
    QString d = u"<p>x</p>"_s + bad;
    ASSERT_TRUE(steps->DownloadDescriptionImages(a, p.record, d).Ok);

    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/missing-1.jpg"_s), c.requests);
    EXPECT_EQ(d, c.deleted ? u"<p>x</p>"_s : u"<p>x</p>"_s + bad);
    // Whatever the mode, the last line is stage 23 and the line before it is the case's closing
    // stage.
    EXPECT_EQ(port.lines.last().first, 23);
    EXPECT_EQ(port.lines[port.lines.size() - 2].first, c.lastStage);
    // One stage-50 line for each request after the first: retry with 3 requests gives 2 lines.
    EXPECT_EQ(port.texts(50).size(), c.requests - 1);
    // No partial file stays in the product's folder under any mode.
    EXPECT_TRUE(QDir(descFolder(u"301"_s)).isEmpty());
    // The run gathers the failed address under a header line and the product's link, to be taken
    // once by the caller.
    EXPECT_EQ(steps->TakeDescImageFailLines(), (QStringList{u"读取失败的产品描述图片地址："_s,
                                                            u"产品链接："_s + p.record.Link, Tb + u"missing-1.jpg"_s}));

    // A later product of the run does not try the picture again.
    Product later = product(u"302"_s);
    // The run remembers the failed address, so the site's count stays unchanged and the tag is
    // only dropped or kept as the mode says.
    ProductAttempt b = attempt(port, later, 3);
    QString d2 = bad;
    ASSERT_TRUE(steps->DownloadDescriptionImages(b, later.record, d2).Ok);
    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/missing-1.jpg"_s), c.requests);
    EXPECT_EQ(d2, c.deleted ? QString() : bad);
}

// Worked rows: retry with 2 retries makes 3 requests and keeps the tag. retryThenDelete with 1
// retry makes 2 requests and drops the tag. retryThenKeep with 0 retries makes 1 request. Modes 1
// and 2 make a single request, and mode 2 drops the tag only when deleteHtml is set.
INSTANTIATE_TEST_SUITE_P(Modes, FailureModes,
                         ::testing::Values(FailCase{"retry", 0, true, 2, 3, false, 24},
                                           FailCase{"keep", 1, true, 5, 1, false, 24},
                                           FailCase{"deleteHtml", 2, true, 5, 1, true, 60},
                                           FailCase{"deleteFileOnly", 2, false, 5, 1, false, 24},
                                           FailCase{"retryThenDelete", 3, true, 1, 2, true, 60},
                                           FailCase{"retryThenKeep", 3, false, 0, 1, false, 24}),
                         [](const auto &param) { return std::string(param.param.name); });

TEST_F(MediaRun, HtmlErrorPageAndCutTransferCountAsFailedAndLeaveNoFile)
{
    values.descImageFail.failDownLoad = 1;
    auto steps = start();
    // A fault that cuts the transfer of any address matching big-cut. error-page.jpg fails on its
    // own, and the first stage-53 reason says the download was not a picture.
    test::SiteFault cut;
    cut.match = u"big-cut"_s;
    cut.kind = u"cut"_s;
    site().addFault(cut);
    SiteWorkerPort port;
    Product p = product(u"401"_s);
    ProductAttempt a = attempt(port, p);
    QString d = img(u"error-page.jpg"_s) + img(u"big-cut.jpg"_s);
    ASSERT_TRUE(steps->DownloadDescriptionImages(a, p.record, d).Ok);
    EXPECT_EQ(port.texts(53).size(), 2);
    EXPECT_EQ(port.texts(53).first(), u" ...失败，原因：下载的文件不是图片"_s);
    // Hidden files are listed too, so no temporary file may be left by either failure.
    EXPECT_TRUE(QDir(descFolder(u"401"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(d, img(u"error-page.jpg"_s) + img(u"big-cut.jpg"_s));
}

TEST_F(MediaRun, ExistingNameIsNumberedAndReplacementAddressUsesTheWebFolder)
{
    values.replaceOption.replaceType = 1;
    values.replaceOption.replaceAddr = u"http://www.example.com/up"_s;
    values.saveImage.imageSubfolder = 3;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"501"_s);
    ProductAttempt a = attempt(port, p);
    QString d = img(u"dup.gif"_s) + u"<img src=\"http://img02.taobaocdn.com/pics/dup.gif\">"_s;
    ASSERT_TRUE(steps->DownloadDescriptionImages(a, p.record, d).Ok);
    // Both pictures are named dup.gif but come from different hosts, so the second is saved as
    // dup_1.gif. Both addresses are rebuilt on replaceAddr.
    EXPECT_EQ(d, u"<img src=\"http://www.example.com/up/dup.gif\"><img src=\"http://www.example.com/up/dup_1.gif\">"_s);
    // With this subfolder value the files go straight into desc/, with no folder per product.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(u"desc/dup_1.gif"_s)));
}

TEST_F(MediaRun, TitleFromThePageNeverLeavesTheBaseFolder)
{
    values.saveImage.imageSubfolder = 0;
    values.saveImage.descImageFolderSelect = 2;
    auto steps = start();
    // Titles of dots and slashes must never give a subfolder name that is empty, hidden, or one
    // that climbs out of the base folder.
    for (const QString &title : {u".."_s, u"../../up"_s, u"."_s}) {
        Product p = product(u"601"_s);
        p.record.Title = title;
        const QString name = steps->productSubfolderName(p.record);
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.isEmpty());
    }
    // The folder name begins with shop, the base name of the save file start() gives.
    // replacementBase appends the same relative part to replaceAddr.
    EXPECT_EQ(steps->baseFolder(), m_dir.filePath(u"desc/shop_描述图片"_s));
    EXPECT_EQ(steps->replacementBase(u"S"_s), values.replaceOption.replaceAddr + u"shop_描述图片/S"_s);
}

TEST_F(MediaRun, BadPatternOfTheBatchEditFailsTheAttempt)
{
    values.descEdit.descEditMode = 6;
    // The unbalanced parenthesis cannot compile as a pattern, so the step fails and must leave the
    // description untouched.
    lists[SettingsList::ZZ1ReplaceList] = {u"(<p>"_s};
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"701"_s);
    ProductAttempt a = attempt(port, p);
    QString d = u"<p>x</p>"_s;
    const ParseOutcome outcome = steps->EditDescription(a, p.record, d);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.ErrorText.startsWith(u"产品描述批量编辑失败"_s)) << outcome.ErrorText.toStdString();
    EXPECT_EQ(d, u"<p>x</p>"_s);
}

TEST_F(MediaRun, EditAndDeletionWriteTheirLines)
{
    values.descEdit.descEditMode = 1;
    lists[SettingsList::PT1ReplaceList] = {u"x"_s};
    lists[SettingsList::PT2ReplaceList] = {u"【产品编号】"_s};
    values.deleteImageRange.open = true;
    values.deleteImageRange.ali = 3;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"702"_s);
    ProductAttempt a = attempt(port, p);
    QString d = u"<p>x</p>"_s + img(u"gone.jpg"_s);
    ASSERT_TRUE(steps->DeleteCustomImages(a, p.record, d).Ok);
    ASSERT_TRUE(steps->EditDescription(a, p.record, d).Ok);
    // The deletion removes gone.jpg, then the edit turns x into the product number, which gives
    // <p>702</p>.
    EXPECT_EQ(d, u"<p>702</p>"_s);
    QList<int> stages;
    for (const auto &line : port.lines)
        stages += line.first;
    // Between them, the two steps write exactly four lines, in this order.
    EXPECT_EQ(stages, (QList<int>{55, 56, 57, 58}));
}

// ---- Main and sale pictures ----

class MainPictures : public MediaRun
{
protected:
    // Fetches the product's page through the port and stores its text in the record before taking
    // the pictures. If the fetch fails, it is reported here rather than the step running on an
    // empty page.
    ImageStepResult run(MediaSteps &steps, Product &p, ImageKind kind, SiteWorkerPort &port)
    {
        const FetchResult page =
            port.FetchPage(u"http://detail.1688.com/media/offer/"_s + p.record.OfferId + u".html"_s, 0);
        EXPECT_TRUE(page.ok) << page.errorText.toStdString();
        p.record.PageText = page.text();
        ProductAttempt a = attempt(port, p);
        return steps.DownloadImages(a, p.record, kind);
    }
};

TEST_F(MainPictures, SavedAsTbiAndNamedInTheColumnText)
{
    values.renameTbi.tbiNominate1 = 2;
    values.renameTbi.tbiNominate2 = 2;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"801"_s);
    const ImageStepResult main = run(*steps, p, ImageKind::Main, port);
    ASSERT_TRUE(main.outcome.Ok) << main.outcome.ErrorText.toStdString();
    // The large picture, then the thumbnails without the first (the large one's own thumbnail).
    EXPECT_EQ(main.newImages, u"801_1:0:0:|;801_2:0:1:|;801_3:0:2:|;"_s);
    EXPECT_TRUE(main.saved);
    for (const QString &name : {u"801_1.tbi"_s, u"801_2.tbi"_s, u"801_3.tbi"_s})
        EXPECT_GT(QFileInfo(mainFolder + u'/' + name).size(), 0) << name.toStdString();
    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/main-801.jpg"_s), 1);
    // 1 of 3 is shown with two decimals as 33.33%.
    EXPECT_EQ(port.texts(25).first(), u" 正在下载产品图片 1/3(33.33%)："_s + Tb + u"main-801.jpg..."_s);

    const ImageStepResult sale = run(*steps, p, ImageKind::Sale, port);
    ASSERT_TRUE(sale.outcome.Ok);
    // Sale entries continue from number 10 and carry two more fields than main entries.
    EXPECT_EQ(sale.newImages, u"801_10:1:0:1627207:28341|;801_11:1:0:1627207:28338|;"_s);
    EXPECT_TRUE(QFile::exists(mainFolder + u"/801_10.tbi"_s));
}

TEST_F(MainPictures, SwitchesToTheNextSizeAndRetries)
{
    values.logoImageFail.retries = {2, 0, 1, 1, 1, 1};
    values.logoImageFail.sel = {true, true, false, false, false, false};
    values.renameTbi.tbiNominate1 = 0;
    options.downloadImageMode = 1;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"802"_s);
    p.record.PageText = u"<div id=\"de-pic-310310\"><img src=\""_s + Tb + u"missing-802.310x310.jpg\"></div>"_s;
    ProductAttempt a = attempt(port, p);
    const ImageStepResult result = steps->DownloadImages(a, p.record, ImageKind::Main);
    // Three attempts at the original, one at the 310x310 size: every one fails; the picture is skipped.
    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/missing-802.jpg"_s), 3);
    EXPECT_EQ(site().count(u"img01.taobaocdn.com/pics/missing-802.310x310.jpg"_s), 1);
    EXPECT_TRUE(result.outcome.Ok);
    EXPECT_TRUE(result.newImages.isEmpty());
    EXPECT_EQ(port.texts(50).size(), 2);
    EXPECT_EQ(port.texts(54).size(), 1);
    EXPECT_EQ(port.texts(62), QStringList{u" 切换下载310x310图片："_s + Tb + u"missing-802.310x310.jpg..."_s});
    EXPECT_EQ(port.texts(24), QStringList{u" 图片无法下载，失败链接："_s + Tb + u"missing-802.310x310.jpg"_s});
    EXPECT_TRUE(QDir(mainFolder).isEmpty());

    values.logoImageFail.failSel = 0;
    // start() snapshots values again, so only this new run sees failSel 0; the skipped picture now
    // fails the attempt and names the last address tried.
    auto strict = start();
    const ImageStepResult failed = strict->DownloadImages(a, p.record, ImageKind::Main);
    EXPECT_FALSE(failed.outcome.Ok);
    EXPECT_EQ(failed.outcome.ErrorText, u"产品图片无法下载，失败链接："_s + Tb + u"missing-802.310x310.jpg"_s);
}

// A picture skipped in the middle under numbered names: a colour keeps its entry and its number, so the next
// colour takes the number after it; a main picture leaves no entry and the next one takes its number.
TEST_F(MainPictures, SkippedColourKeepsItsNumberAndSkippedMainPictureDoesNot)
{
    values.renameTbi.tbiNominate1 = 2;
    values.renameTbi.tbiNominate2 = 2;
    values.logoImageFail.failSel = 1;
    values.saleImageFail.failSel = 1;
    options.downloadImageMode = 0;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"804"_s);
    p.record.PageText = u"<div id=\"de-pic-310310\"><img src=\""_s + Tb + u"m1-804.310x310.jpg\"></div>"_s +
                        u"<ul id=\"de-pic-thumbs\"><li><img src=\"x\"></li><li><img src=\""_s + Tb +
                        u"missing-m2-804.jpg\"></li><li><img src=\""_s + Tb + u"m3-804.jpg\"></li></ul>"_s +
                        u"<ul data-property=\"颜色分类\"><li data-value=\"1:1\"><a style=\"background-image:url("_s +
                        Tb + u"c1-804.jpg)\"></a></li><li data-value=\"1:2\"><a style=\"background-image:url("_s + Tb +
                        u"missing-c2-804.jpg)\"></a></li><li data-value=\"1:3\"><a style=\"background-image:url("_s +
                        Tb + u"c3-804.jpg)\"></a></li></ul>"_s;
    ProductAttempt a = attempt(port, p);

    const ImageStepResult main = steps->DownloadImages(a, p.record, ImageKind::Main);
    ASSERT_TRUE(main.outcome.Ok) << main.outcome.ErrorText.toStdString();
    EXPECT_EQ(main.newImages, u"804_1:0:0:|;804_2:0:1:|;"_s);

    const ImageStepResult sale = steps->DownloadImages(a, p.record, ImageKind::Sale);
    ASSERT_TRUE(sale.outcome.Ok) << sale.outcome.ErrorText.toStdString();
    EXPECT_EQ(sale.newImages, u"804_10:1:0:1:1|;804_11:1:0:1:2|;804_12:1:0:1:3|;"_s);
    steps.reset(); // the run ends: its unused files go
    QStringList files = QDir(mainFolder).entryList(QDir::Files);
    files.sort();
    // 804_11 has an entry but no file, because its colour was skipped. The reservation it left
    // went when the run ended.
    EXPECT_EQ(files, (QStringList{u"804_1.tbi"_s, u"804_10.tbi"_s, u"804_12.tbi"_s, u"804_2.tbi"_s}));
}

TEST_F(MainPictures, SameFileNameUnderRuleZeroKeepsBoth)
{
    values.renameTbi.tbiNominate1 = 0;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"803"_s);
    p.record.PageText = u"<div id=\"de-pic-310310\"><img src=\""_s + Tb + u"same.jpg\"></div>"_s +
                        u"<ul id=\"de-pic-thumbs\"><li><img src=\"x\"></li><li><img src=\""_s +
                        u"http://img02.taobaocdn.com/pics/same.summ.jpg\"></li></ul>"_s;
    ProductAttempt a = attempt(port, p);
    const ImageStepResult result = steps->DownloadImages(a, p.record, ImageKind::Main);
    ASSERT_TRUE(result.outcome.Ok);
    // The second picture has the same file name on another host. Rule 0 keeps the name for the
    // first and numbers the second same_1.
    EXPECT_EQ(result.newImages, u"same:0:0:|;same_1:0:1:|;"_s);
    EXPECT_TRUE(QFile::exists(mainFolder + u"/same.tbi"_s));
    EXPECT_TRUE(QFile::exists(mainFolder + u"/same_1.tbi"_s));
}

TEST_F(MainPictures, CopiedIntoTheDescriptionFolder)
{
    values.descImageOption.copyTitleImage = true;
    values.descImageOption.copyTitleImageRange = 1;
    values.renameTbi.tbiNominate1 = 2;
    auto steps = start();
    SiteWorkerPort port;
    Product p = product(u"804"_s);
    // The record already claims a saved description folder, and that folder is where the copy
    // goes.
    p.record.DescImagesSaved = true;
    p.record.DescImageFolder = descFolder(u"804"_s);
    ASSERT_TRUE(run(*steps, p, ImageKind::Main, port).outcome.Ok);
    // The copy keeps a .jpg extension, not the .tbi of the main folder.
    EXPECT_EQ(QDir(descFolder(u"804"_s)).entryList(QDir::Files), QStringList{u"804_1.jpg"_s});
}

} // namespace
} // namespace rs
