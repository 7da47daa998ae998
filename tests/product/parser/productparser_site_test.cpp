// The product page reader against the local site, reached through the fetcher's own proxy option.

#include "product/parser/productparser.h"
#include "support/sitefixture.h"
#include "web/pagefetcher.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

// Each test reads a product through a real PageFetcher whose requests go through the local site's
// proxy. The fetcher port records every reported stage in stages.
class ParserSiteTest : public SiteFixture
{
protected:
    static FetcherSettings viaSite()
    {
        FetcherSettings settings;
        settings.useProxy = 2;
        settings.proxyHost = site().proxyHost();
        settings.proxyPort = QString::number(site().proxyPort());
        settings.timeoutSlots = {10, 10, 10, 10, 10};
        return settings;
    }

    // Resets the record and builds the offer's link. It starts both the list title and
    // currentTitle at the same placeholder. currentTitle goes to the attempt by reference, so the
    // reader's updates to it show here. steps, scratch and stages are not reset between calls.
    ParseOutcome parse(const QString &offer)
    {
        record = {};
        record.Link = u"http://detail.1688.com/offer/"_s + offer + u".html"_s;
        record.ListTitle = currentTitle = u"待定"_s;
        ProductAttempt attempt{port, options, currentTitle, scratch, 1, {}};
        return ParseProduct(attempt, steps, record);
    }

    // fetcher is declared before port, because port is built from it and members are built in
    // declaration order.
    PageFetcher fetcher{viaSite()};
    QList<ProductStage> stages;
    FetcherWorkerPort port{fetcher, [this](ProductStage stage) { stages.append(stage); }};
    ProductRunOptions options;
    ProductSteps steps;
    QString currentTitle;
    QStringList scratch;
    ProductRecord record;
};

TEST_F(ParserSiteTest, ProductPageAndDescriptionFromTheSite)
{
    const ParseOutcome outcome = parse(u"1001"_s);
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(record.OfferId, u"1001"_s);
    // Quotes inside the title come back doubled, as they do in the description below.
    EXPECT_EQ(record.Title, u"春夏新款 韩版 \"\"修身\"\" 连衣裙"_s);
    EXPECT_EQ(currentTitle, record.Title);
    EXPECT_EQ(record.Province, u"浙江"_s);
    EXPECT_EQ(record.City, u"杭州"_s);
    EXPECT_EQ(record.PriceText, u"39.90"_s);
    EXPECT_EQ(record.Invoice, u"1"_s);
    EXPECT_TRUE(record.Description.startsWith(u"<p class=\"\"intro\"\">softcotton<b>"_s));
    // StartUntitled comes before Start: the stage is reported once before the page's title is read
    // and again after it.
    EXPECT_EQ(stages, (QList<ProductStage>{ProductStage::StartUntitled, ProductStage::Start,
                                           ProductStage::DescriptionStart, ProductStage::DescriptionDone}));

    // The description request went through the proxy, with the offer id and callback added as its
    // query.
    const SiteRequest request = site().lastRequest(u"desc.1688.com/desc/1001.js"_s);
    ASSERT_TRUE(request.valid);
    EXPECT_TRUE(request.proxied);
    EXPECT_EQ(request.query, u"offerId=1001&callback=rnd"_s);
}

TEST_F(ParserSiteTest, RemovedProductAndEmptyDescription)
{
    ParseOutcome outcome = parse(u"1002"_s);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.ErrorText, u"很抱歉，当前下载的产品不存在，可能已下架或者被转移！"_s);

    // No title on the page, an empty description answer, a price range and a city-level location.
    outcome = parse(u"1003"_s);
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_TRUE(record.Title.isEmpty());
    EXPECT_TRUE(record.Description.isEmpty());
    EXPECT_EQ(record.PriceText, u"10-20"_s);
    // A price range keeps its text but leaves the value at zero.
    EXPECT_TRUE(record.PriceValue.isZero());
    EXPECT_EQ(record.Province, u"上海"_s);
    EXPECT_EQ(record.City, u"上海"_s);
}

TEST_F(ParserSiteTest, FailuresOfThePageAndOfTheDescription)
{
    ParseOutcome outcome = parse(u"nosuchoffer"_s);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_TRUE(outcome.ErrorText.startsWith(u"下载失败！原因："_s)) << outcome.ErrorText.toStdString();

    // Only the description host fails with 503, so the product page still loads. The error ends
    // with the full description address, query included.
    SiteFault fault;
    fault.match = u"desc\\.1688\\.com"_s;
    fault.status = 503;
    site().addFault(fault);
    outcome = parse(u"1001"_s);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_TRUE(outcome.ErrorText.startsWith(u"下载产品描述失败: "_s)) << outcome.ErrorText.toStdString();
    EXPECT_TRUE(
        outcome.ErrorText.endsWith(u"\r\n 失败链接：http://desc.1688.com/desc/1001.js?offerId=1001&callback=rnd"_s));
}

} // namespace
