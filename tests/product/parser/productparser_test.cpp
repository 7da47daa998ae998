/*
 * Drives ParseProduct over synthetic product pages and checks the record it fills and the outcome
 * it returns. The ParserTest fixture owns a FakeWorker that answers the page and description
 * addresses with text built by page() and descAnswer(). It also holds the run options, the steps
 * object, the shared current title and a scratch list. Each test adjusts the options or the page
 * parts, then calls parse() or parseAgain(). Parameterized suites cover location splitting,
 * prices, invoice and warranty flags and time text, and RecordingSteps replaces the later steps to
 * check their order, skipping and failure handling.
 */
#include "fakeworker.h"

#include "foundation/text/pattern.h"
#include "product/parser/productparser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>

using namespace rs;
using namespace rs::test;
using namespace Qt::StringLiterals;

namespace {

// Product address the worker answers. The price-rule cases match parts of this link against their
// link lists.
const QString ProductLink = u"http://detail.1688.com/offer/2001.html"_s;
const QString DescAddress = u"http://desc.1688.com/desc/2001.js"_s;
// The exact address the parser is expected to request for the description: the page's data-url
// with its query added, as the fetched lists in the description tests show.
const QString DescFetched = DescAddress + u"?offerId=2001&callback=rnd"_s;

// The parts of a product page; a part left empty (or nullopt) is missing from the page.
struct PageParts
{
    QString offerId = u"2001"_s;
    QString catId = u"50000671"_s;
    QString uid = u"seller01"_s;
    // An optional, so a test can drop the hidden title input entirely, while an empty string would
    // still write the input with an empty value.
    std::optional<QString> title = u"纯棉 短袖 T恤"_s;
    QString location = u"浙江 杭州"_s;
    // Empty by default, so the retail-price row is absent and the wholesale price is the one read,
    // unless a case sets it.
    QString retailPrice;
    QString wholesalePrice = u"12.50"_s;
    QString invoice = u"有"_s;
    QString warranty = u"无"_s;
    QString descUrl = DescAddress;
    QString times; // offer-data entries such as 'publishTime':'2024-01-01 08:00:00',
    // When true, page() adds two colour values and a skuMap script with prices 20 and 18.5 and
    // stocks 5 and 7.
    bool sku = false;
};

// Builds a minimal page holding only the markers the parser reads: the config object with offer
// id, category and raw times text, the seller uid, the hidden title, the location and retail-price
// rows, the wholesale price, optional sale attributes, the invoice and warranty list and the
// lazy-load description container. Empty parts are left out. Invoice and warranty are always
// written, so tests change their text rather than remove them.
QString page(const PageParts &p)
{
    QString text = u"<html><head><script>var iDetailConfig = {"_s;
    if (!p.offerId.isEmpty())
        text += u"'offerid':'"_s + p.offerId + u"',"_s;
    if (!p.catId.isEmpty())
        text += u"'catid':'"_s + p.catId + u"',"_s;
    // The times text sits right before 'unit', so each entry must end with its own comma.
    text += p.times + u"'unit':'件'};\nvar iDetailData = {\"uid\":\""_s + p.uid + u"\"};</script></head><body>\n"_s;
    if (p.title)
        text += u"<input type=\"hidden\" id=\"title\" value=\""_s + *p.title + u"\" />\n"_s;
    if (!p.location.isEmpty())
        text += u"<li><span class=\"de-line-l\">发货地：</span><span class=\"de-line-r\">"_s + p.location +
                u"</span></li>\n"_s;
    if (!p.retailPrice.isEmpty())
        text += u"<li><span class=\"de-line-l\">建议零售价：</span><span class=\"de-line-r\">"_s + p.retailPrice +
                u"元</span></li>\n"_s;
    if (!p.wholesalePrice.isEmpty())
        text += u"<span class=\"de-pnum\">"_s + p.wholesalePrice + u"</span>\n"_s;
    if (p.sku) {
        text += u"<li data-value=\"1627207:28320\"><span>红色</span></li><li data-value=\"1627207:28321\">"
                "<span>蓝色</span></li>\n<script>var d = {\"valItemInfo\":{\"skuMap\":{"
                "\"1627207:28320;\":{\"price\":\"20\",\"stock\":\"5\"},"
                "\"1627207:28321;\":{\"price\":\"18.5\",\"stock\":\"7\"}}}};\n</script>\n"_s;
    }
    text +=
        u"<ul><li><span>发票:</span>"_s + p.invoice + u"</li><li><span>保修:</span>"_s + p.warranty + u"</li></ul>\n"_s;
    if (!p.descUrl.isEmpty())
        text += u"<div id=\"desc-lazyload-container\" data-url=\""_s + p.descUrl + u"\">加载中...</div>\n"_s;
    return text + u"</body></html>"_s;
}

// Wraps description HTML in the script answer of the description service. The HTML goes in
// verbatim, so callers pass quotes and backslashes already escaped for a script string.
QString descAnswer(const QString &html)
{
    return u"var offer_details={\"offerDesc\":\""_s + html + u"\",\"success\":true};"_s;
}

// Builds a PriceRule from operation, value, range and link list, leaving the second operation
// field at 0. A value Currency::parse refuses becomes a default Currency instead of failing setup.
// Example: priceRule(1, u"1") turns the page's 12.50 into 13.5 in PriceTest.
PriceRule priceRule(int operation, const char16_t *value, int range = 0, QStringList list = {})
{
    return {operation, 0, Currency::parse(QStringView(value)).value_or(Currency()), range, std::move(list)};
}

class ParserTest : public testing::Test
{
protected:
    // Points the fake worker at currentTitle so each stage report can be checked against the title
    // in use when it was made. That title starts as the list title the record came with.
    ParserTest()
    {
        worker.currentTitle = &currentTitle;
        record.Link = ProductLink;
        record.ListTitle = u"纯棉 短袖 T恤"_s;
        record.RowId = 7;
        currentTitle = record.ListTitle;
    }

    // Registers both the page built from parts and the description answer, then parses. Calling it
    // again registers new answers for the same addresses, so one test can parse several page
    // variants in turn.
    ParseOutcome parse(const PageParts &parts = {}, const QString &description = descAnswer(u"<p>好</p>"_s))
    {
        worker.answer(ProductLink, page(parts));
        worker.answer(DescFetched, description);
        return parseAgain();
    }
    ParseOutcome parseAgain()
    {
        // Each call builds a fresh attempt, numbered 1, over the shared worker, options, title and
        // scratch list, so what one parse leaves in those objects and in the record carries into
        // the next.
        ProductAttempt attempt{worker, options, currentTitle, scratch, 1, {}};
        return ParseProduct(attempt, *steps, record);
    }

    FakeWorker worker;
    ProductRunOptions options;
    ProductSteps defaultSteps;
    // Tests repoint this to a RecordingSteps to replace the later steps. By default the plain
    // ProductSteps run.
    ProductSteps *steps = &defaultSteps;
    QString currentTitle;
    // Starts non-empty so tests can see whether a parse cleared it.
    QStringList scratch{u"left over"_s};
    ProductRecord record;
};

// The main path on the fixture page and its description answer.
TEST_F(ParserTest, FixturePageFillsEveryField)
{
    // The fixture page has offer id 1001, so its description address carries that id as well.
    record.Link = u"http://detail.1688.com/offer/1001.html"_s;
    worker.answer(record.Link, dataFile(u"pages/1001.html"_s));
    worker.answer(u"http://desc.1688.com/desc/1001.js?offerId=1001&callback=rnd"_s, dataFile(u"desc/1001.js"_s));

    const ParseOutcome outcome = parseAgain();
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(record.OfferId, u"1001"_s);
    EXPECT_EQ(record.SellerName, u"hzfushi2024"_s);
    // Quotes in the page title come back doubled.
    EXPECT_EQ(record.Title, u"春夏新款 韩版 \"\"修身\"\" 连衣裙"_s);
    EXPECT_EQ(record.RowTitle, record.Title);
    EXPECT_EQ(record.AliCategoryId, u"1031910"_s);
    EXPECT_EQ(record.Province, u"浙江"_s);
    EXPECT_EQ(record.City, u"杭州"_s);
    EXPECT_EQ(record.PriceText, u"39.90"_s); // suggested retail price
    EXPECT_EQ(record.PriceValue, Currency::parse(u"39.9"));
    EXPECT_EQ(record.Quantity, u"999"_s);
    EXPECT_EQ(record.Invoice, u"1"_s);
    EXPECT_EQ(record.Warranty, u"0"_s);
    EXPECT_EQ(record.Description,
              u"<p class=\"\"intro\"\">softcotton<b>\"\"best\"\"</b></p><a href=\"\"http://shop.example/a\"\">shop</a>"
              "<embed src=\"\"http://flash.example/x.swf\"\"></embed>"_s);
    EXPECT_TRUE(record.TaobaoCategoryId.isEmpty());
    EXPECT_TRUE(record.NewImages.isEmpty());
    EXPECT_TRUE(record.SkuText.isEmpty());
    EXPECT_TRUE(record.SkuAliases.isEmpty());
    // With a real list title only one start is reported, followed by the two description stages.
    EXPECT_EQ(worker.stages, (QList<ProductStage>{ProductStage::Start, ProductStage::DescriptionStart,
                                                  ProductStage::DescriptionDone}));
}

TEST_F(ParserTest, DescriptionLinkRemovalsWhenSwitchedOn)
{
    options.deleteImageLinks = true;
    options.deleteFlashLinks = true;
    // The expected result drops the href attribute and the whole lower-case embed element, its
    // content included.
    const ParseOutcome outcome =
        parse({}, descAnswer(u"<a href=\\\"http://x/1\\\">a</a><EMBED x></EMBED><embed src=x>film</embed>b"_s));
    ASSERT_TRUE(outcome.Ok);
    // The patterns are case-sensitive: the upper-case tag stays.
    EXPECT_EQ(record.Description, u"<a >a</a><EMBED x></EMBED>b"_s);
}

// ---- failures of the page ----

TEST_F(ParserTest, PageNotDownloadedGivesTheFetchersReason)
{
    // A failing fetch gives the download-failure text with the reason appended. An empty reason,
    // or an empty page, gives the text alone. Retrying is allowed.
    worker.fail(ProductLink, u"超时"_s);
    ParseOutcome outcome = parseAgain();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_FALSE(outcome.Unexpected);
    EXPECT_EQ(outcome.ErrorText, u"下载失败！原因：超时"_s);

    worker.fail(ProductLink, {});
    EXPECT_EQ(parseAgain().ErrorText, u"下载失败！"_s);

    worker.answer(ProductLink, {});
    outcome = parseAgain();
    EXPECT_EQ(outcome.ErrorText, u"下载失败！"_s);
    EXPECT_TRUE(outcome.RetryAllowed);
}

TEST_F(ParserTest, PageWithoutOfferIdFailsAndMayBeRetried)
{
    // This fixture page lacks an offer id, so the parse stops after the page fetch with a
    // retryable not-found message and never requests a description.
    worker.answer(ProductLink, dataFile(u"pages/1002.html"_s));
    const ParseOutcome outcome = parseAgain();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_EQ(outcome.ErrorText, u"很抱歉，当前下载的产品不存在，可能已下架或者被转移！"_s);
    EXPECT_EQ(worker.fetched, QStringList{ProductLink});
}

// ---- title ----

TEST_F(ParserTest, PlaceholderTitleReportsTwoStartsTheSecondWithThePageTitle)
{
    // A placeholder list title makes the parser report an untitled start, then a second start once
    // the page title is read. The page title then replaces the shared current title.
    record.ListTitle = currentTitle = u"待定"_s;
    // UserDetail 1 skips the description download, so only the start reports appear.
    options.userDefine.UserDetail = 1;
    ASSERT_TRUE(parse().Ok);
    ASSERT_EQ(worker.stages, (QList<ProductStage>{ProductStage::StartUntitled, ProductStage::Start}));
    EXPECT_EQ(worker.titlesAtStage, (QStringList{u"待定"_s, u"纯棉 短袖 T恤"_s}));
    EXPECT_EQ(currentTitle, u"纯棉 短袖 T恤"_s);

    // A retry starts with the page's title: one start report.
    worker.stages.clear();
    // currentTitle now holds the page title, so the retry reports a single ordinary start.
    ASSERT_TRUE(parseAgain().Ok);
    EXPECT_EQ(worker.stages, QList<ProductStage>{ProductStage::Start});
}

TEST_F(ParserTest, TitleIsCleanedAndMissingTitleStaysEmpty)
{
    options.userDefine.UserDetail = 1;
    PageParts parts;
    // Runs of whitespace, tabs included, collapse to one space and the ends are trimmed. The
    // &quot; entities decode to quotes, which are then doubled.
    parts.title = u"  夏季\t新款 &quot;爆款&quot;   女装  "_s;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_EQ(record.Title, u"夏季 新款 \"\"爆款\"\" 女装"_s);

    // With no title input, both record titles and the shared current title are emptied rather than
    // left at the list title.
    parts.title = std::nullopt;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_TRUE(record.Title.isEmpty());
    EXPECT_TRUE(record.RowTitle.isEmpty());
    EXPECT_TRUE(currentTitle.isEmpty());
}

TEST_F(ParserTest, RowTitleTakesTheReplacementsAndTitleStaysAsCleaned)
{
    options.userDefine.UserDetail = 1;
    // The rename rule swaps the first list's text for the second's in RowTitle only. Title keeps
    // the cleaned page title.
    options.renameBabyTitle = {true, {u"T恤"_s}, {u"上衣"_s}};
    ASSERT_TRUE(parse().Ok);
    EXPECT_EQ(record.Title, u"纯棉 短袖 T恤"_s);
    EXPECT_EQ(record.RowTitle, u"纯棉 短袖 上衣"_s);
}

// ---- location ----

struct LocationCase
{
    const char16_t *text;
    const char16_t *province;
    const char16_t *city;
};

class LocationTest : public testing::TestWithParam<LocationCase>
{
};

TEST_P(LocationTest, SplitsProvinceAndCity)
{
    const PageLocation location = splitLocation(GetParam().text);
    EXPECT_EQ(location.Province, QStringView(GetParam().province));
    EXPECT_EQ(location.City, QStringView(GetParam().city));
}

// A trailing 市 is dropped from a name. A lone name fills both fields for 上海 and 北京 but only the
// city for 黑龙江. Of three names the first two are kept, a double space splits like a single one,
// and empty text gives empty fields.
INSTANTIATE_TEST_SUITE_P(Cases, LocationTest,
                         testing::Values(LocationCase{u"上海市", u"上海", u"上海"},
                                         LocationCase{u"浙江 杭州 萧山", u"浙江", u"杭州"},
                                         LocationCase{u"浙江 杭州市 萧山", u"浙江", u"杭州"},
                                         LocationCase{u"黑龙江", u"", u"黑龙江"},
                                         LocationCase{u"广东  深圳", u"广东", u"深圳"},
                                         LocationCase{u"北京", u"北京", u"北京"}, LocationCase{u"", u"", u""}));

TEST_F(ParserTest, LocationFromThePageUnlessBothCustomFieldsAreSet)
{
    options.userDefine.UserDetail = 1;
    PageParts parts;
    parts.location = u"江苏 苏州市"_s;
    // Only one custom field is set, so the page location still wins.
    options.userDefine.UDProvince = u"广东"_s;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_EQ(record.Province, u"江苏"_s);
    EXPECT_EQ(record.City, u"苏州"_s);

    // With both custom fields set, they replace the page location.
    options.userDefine.UDCity = u"广州"_s;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_EQ(record.Province, u"广东"_s);
    EXPECT_EQ(record.City, u"广州"_s);
}

// ---- price and quantity ----

struct PriceCase
{
    // Used as the generated test name, so GoogleTest needs it to be unique in the suite and made
    // of letters, digits or underscores.
    const char *name;
    // Goes to BasePrice, which lets a shown suggested retail price win over the wholesale price.
    bool basePrice;
    const char16_t *retail;
    const char16_t *wholesale;
    PriceRule rule;
    const char16_t *priceText;
    const char16_t *priceValue;
};

class PriceTest : public ParserTest, public testing::WithParamInterface<PriceCase>
{
};

TEST_P(PriceTest, PriceColumn)
{
    const PriceCase &c = GetParam();
    options.userDefine.UserDetail = 1;
    options.base.BasePrice = c.basePrice;
    options.price = c.rule;
    PageParts parts;
    parts.retailPrice = QString::fromUtf16(c.retail);
    parts.wholesalePrice = QString::fromUtf16(c.wholesale);
    const ParseOutcome outcome = parse(parts);
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(record.PriceText, QStringView(c.priceText));
    EXPECT_EQ(record.PriceValue, Currency::parse(c.priceValue));
}

// A default PriceRule. The cases using it expect the page price text unchanged.
const PriceRule NoRule;

// With no rule applied, the page's text is kept, e.g. 12.50. A rule writes the computed value
// instead, so 12.50 + 1 gives 13.5. Range 1 limits the rule to links containing a listed part:
// offer/2001 is in the product link, offer/9 is not. A range such as 10-20, or no price at all,
// keeps its text with value 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceTest,
    testing::Values(PriceCase{"WholesaleWhenNoRetailBlock", true, u"", u"12.50", NoRule, u"12.50", u"12.5"},
                    PriceCase{"RetailWhenShown", true, u" 39.90 ", u"12.50", NoRule, u"39.90", u"39.9"},
                    PriceCase{"WholesaleWhenBasePriceOff", false, u"39.90", u"12.50", NoRule, u"12.50", u"12.5"},
                    PriceCase{"RuleAddsOne", true, u"", u"12.50", priceRule(1, u"1"), u"13.5", u"13.5"},
                    PriceCase{"RuleForListedLinks", true, u"", u"12.50", priceRule(1, u"1", 1, {u"offer/2001"_s}),
                              u"13.5", u"13.5"},
                    PriceCase{"RuleNotForOtherLinks", true, u"", u"12.50", priceRule(1, u"1", 1, {u"offer/9"_s}),
                              u"12.50", u"12.5"},
                    PriceCase{"RangeIsNoNumber", true, u"", u"10-20", priceRule(1, u"1"), u"10-20", u"0"},
                    PriceCase{"NoPrice", true, u"", u"", priceRule(1, u"1"), u"", u"0"}),
    [](const testing::TestParamInfo<PriceCase> &param) { return std::string(param.param.name); });

TEST_F(ParserTest, QuantityIsBaseNumberChangedByTheRule)
{
    options.userDefine.UserDetail = 1;
    // With no number rule, the quantity is BaseNumber as text.
    options.base.BaseNumber = 50;
    ASSERT_TRUE(parse().Ok);
    EXPECT_EQ(record.Quantity, u"50"_s);

    // Operation 3 with value 2 turns the base 50 into 100.
    options.number = {3, 2, 0, {}};
    ASSERT_TRUE(parse().Ok);
    EXPECT_EQ(record.Quantity, u"100"_s);
}

TEST_F(ParserTest, QuantityRuleDividingByZeroIsAnErrorOfTheStep)
{
    options.userDefine.UserDetail = 1;
    // Operation 4 with value 0 fails as a division by zero. The parser turns that into a retryable
    // failure, marked unexpected, that carries the error's text.
    options.number = {4, 0, 0, {}};
    const ParseOutcome outcome = parse();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_TRUE(outcome.Unexpected);
    EXPECT_EQ(outcome.ErrorText, u"Division by zero"_s);
}

// ---- invoice and warranty ----

struct FlagCase
{
    int choice;
    const char16_t *pageText;
    const char16_t *flag;
};

class FlagTest : public ParserTest, public testing::WithParamInterface<FlagCase>
{
};

TEST_P(FlagTest, InvoiceAndWarranty)
{
    options.userDefine.UserDetail = 1;
    // Both choices get the same value, so one case checks invoice and warranty together.
    options.userDefine.UDinvoice = options.userDefine.UDguarantee = GetParam().choice;
    PageParts parts;
    parts.invoice = parts.warranty = QString::fromUtf16(GetParam().pageText);
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_EQ(record.Invoice, QStringView(GetParam().flag));
    EXPECT_EQ(record.Warranty, QStringView(GetParam().flag));
}

// Choice 0 reads the page: 有, even with spaces around it, gives 1, and any other text, 有发票
// included, gives 0. Choice 1 gives 0 and choice 2 gives 1 whatever the page says.
INSTANTIATE_TEST_SUITE_P(Cases, FlagTest,
                         testing::Values(FlagCase{0, u"有", u"1"}, FlagCase{0, u" 有 ", u"1"}, FlagCase{0, u"无", u"0"},
                                         FlagCase{0, u"有发票", u"0"}, FlagCase{1, u"有", u"0"},
                                         FlagCase{2, u"无", u"1"}));

// ---- description ----

TEST_F(ParserTest, DescriptionModesLinkAndEmptyDownloadNothing)
{
    // Mode 2 stores the product link as the description and mode 1 leaves it empty. Neither
    // fetches anything after the page, and mode 1 reports no description start.
    options.userDefine.UserDetail = 2;
    ASSERT_TRUE(parse().Ok);
    EXPECT_EQ(record.Description, ProductLink);
    EXPECT_EQ(worker.fetched, QStringList{ProductLink});

    worker.fetched.clear();
    options.userDefine.UserDetail = 1;
    ASSERT_TRUE(parse().Ok);
    EXPECT_TRUE(record.Description.isEmpty());
    EXPECT_EQ(worker.fetched, QStringList{ProductLink});
    EXPECT_FALSE(worker.stages.contains(ProductStage::DescriptionStart));
}

TEST_F(ParserTest, DescriptionLosesTabsBreaksAndBackslashesAndDoublesQuotes)
{
    // Decoded, the answer holds a tab, CR/LF, escaped quotes and an escaped backslash. Tabs and
    // breaks are dropped with no space left, each escaped quote ends as two quotes, and the
    // backslashes are removed.
    ASSERT_TRUE(parse({}, descAnswer(u"<p\tclass=\\\"a\\\">一\r\n二\\\\三\n</p>"_s)).Ok);
    EXPECT_EQ(record.Description, u"<pclass=\"\"a\"\">一二三</p>"_s);
    EXPECT_EQ(worker.fetched, (QStringList{ProductLink, DescFetched}));
}

TEST_F(ParserTest, DescriptionFromEmptyAnswerIsTheTitle)
{
    // An empty answer is not a failure. The description falls back to the title and no
    // description-done stage is reported.
    ASSERT_TRUE(parse({}, {}).Ok);
    EXPECT_EQ(record.Description, u"纯棉 短袖 T恤"_s);
    EXPECT_FALSE(worker.stages.contains(ProductStage::DescriptionDone));
}

TEST_F(ParserTest, DescriptionAnswerWithoutDescriptionGivesAnEmptyDescription)
{
    // An answer without offerDesc succeeds with an empty description, unlike the empty answer,
    // which falls back to the title.
    ASSERT_TRUE(parse({}, u"var offer_details={\"success\":false};"_s).Ok);
    EXPECT_TRUE(record.Description.isEmpty());
}

TEST_F(ParserTest, DescriptionDownloadFailureNamesTheAddressAndEmptiesTheScratchList)
{
    worker.answer(ProductLink, page({}));
    // Only the description fetch fails. The message names the fetched address, and the scratch
    // list is emptied even though the parse fails.
    worker.fail(DescFetched, u"连接被重置"_s);
    const ParseOutcome outcome = parseAgain();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_EQ(outcome.ErrorText, u"下载产品描述失败: 连接被重置\r\n 失败链接："_s + DescFetched);
    EXPECT_TRUE(scratch.isEmpty());
}

TEST_F(ParserTest, DescriptionWithoutServiceAddressFailsWithNotFound)
{
    PageParts parts;
    // With no data-url, nothing is fetched after the page, and the failure message puts the
    // not-found text where the address would go.
    parts.descUrl.clear();
    const ParseOutcome outcome = parse(parts);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_EQ(outcome.ErrorText, u"下载产品描述失败: \r\n 失败链接：未找到"_s);
    EXPECT_EQ(worker.fetched, QStringList{ProductLink});
}

// ---- time filters ----

TEST_F(ParserTest, TimeFilterSkipsAKnownTimeOutsideTheRangeWithoutRetry)
{
    options.userDefine.UserDetail = 1;
    options.userDefine.listtime.op1 = 2; // listed on or after 2024-06-01
    options.userDefine.listtime.Date1 = QDate(2024, 6, 1);
    options.userDefine.listtime.Time1 = QTime(0, 0);
    PageParts parts;
    parts.times = u"'listTime':'2024-05-01 08:30:00',"_s;
    // A readable list time before the bound skips the product with no retry and quotes the page's
    // time text. A time after the bound passes.
    ParseOutcome outcome = parse(parts);
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(outcome.RetryAllowed);
    EXPECT_EQ(outcome.ErrorText, u"当前产品上架时间：2024-05-01 08:30:00 超出设定范围，将跳过不下载..."_s);

    parts.times = u"'listTime':'2024-07-01 08:30:00',"_s;
    outcome = parse(parts);
    EXPECT_TRUE(outcome.Ok);
}

TEST_F(ParserTest, TimeFilterOnATimeThePageDoesNotShowLetsTheProductPass)
{
    options.userDefine.UserDetail = 1;
    // The publish-time text is unreadable, so that time stays invalid and its filter lets the
    // product through. The date-only list time still reads as midnight.
    options.userDefine.Createtime.op1 = 1;
    options.userDefine.Createtime.Date1 = QDate(2030, 1, 1);
    PageParts parts;
    parts.times = u"'publishTime':'unbekannt','listTime':'2024-07-01',"_s;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_FALSE(record.Times.PublishTime.isValid());
    EXPECT_EQ(record.Times.ListTime, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
}

struct TimeTextCase
{
    const char16_t *text;
    QDateTime expected;
};

class TimeTextTest : public testing::TestWithParam<TimeTextCase>
{
};

TEST_P(TimeTextTest, ReadsThePageForms)
{
    EXPECT_EQ(readProductTime(GetParam().text), GetParam().expected);
}

TEST(ProductTimesTest, FixturePageShowsItsOfferTimes)
{
    const ProductTimes times = readProductTimes(dataFile(u"pages/1001.html"_s));
    EXPECT_EQ(times.PublishTime, QDateTime(QDate(2024, 3, 1), QTime(9, 15)));
    EXPECT_EQ(times.ModifyTime, QDateTime(QDate(2024, 5, 20), QTime(18, 45, 30)));
    EXPECT_EQ(times.DelistTime, QDateTime(QDate(2024, 9, 2), QTime(0, 0)));
}

// Dates with dashes or slashes, with or without seconds, a bare date read as midnight, and a
// millisecond epoch count are all read. An impossible month, a short number and empty text give an
// invalid QDateTime.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTextTest,
    testing::Values(TimeTextCase{u"2024-05-01 08:30:15", QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15))},
                    TimeTextCase{u"2024/05/01 08:30", QDateTime(QDate(2024, 5, 1), QTime(8, 30))},
                    TimeTextCase{u"2024-05-01", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
                    TimeTextCase{u"1714552215000", QDateTime::fromMSecsSinceEpoch(1714552215000LL)},
                    TimeTextCase{u"2024-13-01", QDateTime()}, TimeTextCase{u"42", QDateTime()},
                    TimeTextCase{u"", QDateTime()}));

// ---- sale attributes ----

TEST_F(ParserTest, SaleRuleOnAPageWithoutPriceFillsThePriceWithTheSmallestSkuPrice)
{
    options.userDefine.UserDetail = 1;
    options.saleAttributes = true;
    // The sale-price rule adds 2 to each SKU price, so 20 becomes 22 and 18.5 becomes 20.5. With
    // no page price, the smallest result, 20.5, becomes PriceText.
    options.salePrice = priceRule(1, u"2");
    options.price = priceRule(1, u"100"); // not used: the sale-price rule decides
    PageParts parts;
    parts.sku = true;
    parts.wholesalePrice.clear();
    ASSERT_TRUE(parse(parts).Ok);
    // Each SKU entry is price:stock::key; in page order.
    EXPECT_EQ(record.SkuText, u"22:5::1627207:28320;20.5:7::1627207:28321;"_s);
    EXPECT_EQ(record.SkuMinPrice, u"20.5"_s);
    EXPECT_EQ(record.PriceText, u"20.5"_s);
    // Aliases are key:name pairs joined by semicolons.
    EXPECT_EQ(record.SkuAliases, u"1627207:28320:红色;1627207:28321:蓝色"_s);

    // With a page price of 12.50, PriceValue is the sale rule applied to it, 12.50 + 2 = 14.5,
    // while PriceText stays at the smallest SKU price.
    parts.wholesalePrice = u"12.50"_s;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_EQ(record.PriceValue, Currency::parse(u"14.5")); // the sale-price rule on the page price
    EXPECT_EQ(record.PriceText, u"20.5"_s);
}

TEST_F(ParserTest, WithoutSaleAttributesNoSkuTexts)
{
    // Without saleAttributes the SKU data is ignored and the wholesale price is used unchanged,
    // even though a sale rule is set.
    options.userDefine.UserDetail = 1;
    options.salePrice = priceRule(1, u"2");
    PageParts parts;
    parts.sku = true;
    ASSERT_TRUE(parse(parts).Ok);
    EXPECT_TRUE(record.SkuText.isEmpty());
    EXPECT_TRUE(record.SkuAliases.isEmpty());
    EXPECT_EQ(record.PriceText, u"12.50"_s);
}

// ---- the later steps ----

// Records the calls of the steps; the step named in `failAt` fails.
class RecordingSteps final : public ProductSteps
{
public:
    QStringList calls;
    QString failAt;
    // A step whose name matches throws std::runtime_error instead of returning.
    QString throwAt;
    // Holds the folder for the description-image step. QTemporaryDir deletes it along with this
    // object.
    QTemporaryDir folder;

    // Every override ends here, so calls records the order. throwAt takes precedence over failAt
    // when both name the same step.
    ParseOutcome result(const QString &name)
    {
        calls.append(name);
        if (name == throwAt)
            throw std::runtime_error("数据库错误");
        return name == failAt ? ParseOutcome::failure(name + u" failed"_s) : ParseOutcome::success();
    }
    ParseOutcome ConvertAttributes(ProductAttempt &attempt, ProductRecord &record) override
    {
        // Adds an entry so tests can see the parser empty the scratch list after this step.
        attempt.scratch.append(u"cat"_s);
        record.TaobaoCategoryId = u"50010850"_s;
        return result(u"attributes"_s);
    }
    ParseOutcome DeleteCustomImages(ProductAttempt &, ProductRecord &, QString &) override
    {
        return result(u"custom"_s);
    }
    ParseOutcome RemoveChatLinks(ProductAttempt &, ProductRecord &, QString &description) override
    {
        description.replace(u"旺旺"_s, QString());
        return result(u"chat"_s);
    }
    ParseOutcome DownloadDescriptionImages(ProductAttempt &, ProductRecord &record, QString &) override
    {
        // Creates an empty folder that the parse is expected to remove afterwards.
        record.DescImageFolder = folder.filePath(u"desc"_s);
        QDir().mkpath(record.DescImageFolder);
        return result(u"descImages"_s);
    }
    ParseOutcome EditDescription(ProductAttempt &, ProductRecord &, QString &description) override
    {
        description += u"<p>edited</p>"_s;
        return result(u"edit"_s);
    }
    ImageStepResult DownloadImages(ProductAttempt &, ProductRecord &, ImageKind kind) override
    {
        // Called for main, then sale images. Each call adds "name;" to the new images and reports
        // saved, and the tests then expect the matching image-done stage.
        const QString name = kind == ImageKind::Main ? u"main"_s : u"sale"_s;
        ImageStepResult images;
        images.outcome = result(name);
        images.newImages = name + u";"_s;
        images.saved = true;
        return images;
    }
};

class StepsTest : public ParserTest
{
protected:
    // Switches on every option that gates a later step, so all seven recorded steps run unless a
    // test turns one off.
    StepsTest()
    {
        steps = &recording;
        options.convertAttributes = true;
        options.deleteWangLinks = true;
        options.saleAttributes = true;
        // Only the first size flag is set; the other five entries stay false.
        options.mainImageSizes = {true};
        options.saleImageSizes = {true};
    }
    RecordingSteps recording;
};

TEST_F(StepsTest, StepsRunInOrderAndFillTheirFields)
{
    // The chat step removes 旺旺 before the edit step appends its paragraph.
    const ParseOutcome outcome = parse({}, descAnswer(u"<p>旺旺</p>"_s));
    ASSERT_TRUE(outcome.Ok) << outcome.ErrorText.toStdString();
    EXPECT_EQ(recording.calls,
              (QStringList{u"attributes"_s, u"custom"_s, u"chat"_s, u"descImages"_s, u"edit"_s, u"main"_s, u"sale"_s}));
    EXPECT_TRUE(scratch.isEmpty());
    EXPECT_EQ(record.TaobaoCategoryId, u"50010850"_s);
    EXPECT_EQ(record.Description, u"<p></p><p>edited</p>"_s);
    EXPECT_EQ(record.NewImages, u"main;sale;"_s);
    EXPECT_TRUE(worker.stages.contains(ProductStage::MainImagesDone));
    EXPECT_TRUE(worker.stages.contains(ProductStage::SaleImagesDone));
    EXPECT_FALSE(QDir(record.DescImageFolder).exists()); // the empty folder is removed
}

TEST_F(StepsTest, OptionsOffSkipTheirSteps)
{
    options.convertAttributes = false;
    options.deleteWangLinks = false;
    // Mode 2 and sale mode 1 skip both image steps. With the attribute step off, the scratch list
    // keeps its leftover entry.
    options.downloadImageMode = 2;
    options.sale.SaleImageMode = 1;
    ASSERT_TRUE(parse().Ok);
    EXPECT_EQ(recording.calls, (QStringList{u"custom"_s, u"descImages"_s, u"edit"_s}));
    EXPECT_EQ(scratch, QStringList{u"left over"_s});
}

TEST_F(StepsTest, AFailingStepEndsTheAttemptBeforeTheNext)
{
    // The failing step ends the attempt: later steps never run and its text becomes the retryable
    // error.
    recording.failAt = u"descImages"_s;
    const ParseOutcome outcome = parse();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_EQ(outcome.ErrorText, u"descImages failed"_s);
    EXPECT_EQ(recording.calls, (QStringList{u"attributes"_s, u"custom"_s, u"chat"_s, u"descImages"_s}));
}

TEST_F(StepsTest, AnErrorRaisedInAStepBecomesAnUnexpectedFailure)
{
    // An exception from a step is caught and becomes a retryable failure, marked unexpected, that
    // carries the exception's message.
    recording.throwAt = u"attributes"_s;
    const ParseOutcome outcome = parse();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_TRUE(outcome.RetryAllowed);
    EXPECT_TRUE(outcome.Unexpected);
    EXPECT_EQ(outcome.ErrorText, u"数据库错误"_s);
}

} // namespace
