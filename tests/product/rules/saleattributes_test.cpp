/*
 * Checks how BuildSkuTexts turns a product page's combination data into one SKU text, applying
 * optional sale price and quantity rules, and also checks SaleRuleApplies, BuildSkuAliases and
 * downloadsSalePictures. page wraps combinations in fixed sale-value markup and a script object,
 * and combination writes one entry, so each test states only the data it varies. Each SkuText
 * entry reads price:stock::pairs;. With the sale flag and a price rule, every price is recomputed
 * and the smallest is reported both as text and as a Currency.
 */
#include "product/rules/saleattributes.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// A product page with its sale values and, in a script, the combination data: per combination its pairs, its
// price and its stock.
QString page(const QStringList &combinations)
{
    // The two list items carry the pair-form data-values that the sale tests need. The combination
    // entries are joined with commas inside the skuMap object.
    return u"<html><div class=\"obj-sku\">\n"
           "<li data-value=\"1627207:28320\" title=\"红色\"><span>红色</span></li>\n"
           "<li data-value=\"1627207:28321\" title=\"蓝色\"><span>蓝色</span></li>\n"
           "</div>\n<script>var iDetailData = {\"valItemInfo\":{\"skuMap\":{"_s +
           combinations.join(u',') + u"}}};\n</script></html>"_s;
}

QString combination(const QString &pairs, const QString &price, const QString &stock)
{
    // Price and stock are written as JSON strings, so fractional or negative stock can be given as
    // text.
    return u"\""_s + pairs + u"\":{\"price\":\""_s + price + u"\",\"stock\":\""_s + stock + u"\"}"_s;
}

// An operand that does not parse falls back silently to a default Currency here.
PriceRule priceRule(int operation, int rounding, const char16_t *value)
{
    PriceRule rule;
    rule.PriceOperate = operation;
    rule.PriceOperate1 = rounding;
    rule.NormalPrice = Currency::parse(QStringView(value)).value_or(Currency());
    return rule;
}

QuantityRule quantityRule(int operation, qint32 value, int range = 0, QStringList list = {})
{
    QuantityRule rule;
    rule.NumberOperate = operation;
    rule.NormalNumber = value;
    rule.NumberRange = range;
    rule.NumberFilterList = std::move(list);
    return rule;
}

class SkuTextsTest : public testing::Test
{
protected:
    const QString link = u"http://detail.example/offer/4321.html"_s;
    // Two combinations, each a size pair followed by the colour pair.
    const QString twoCombinations = page({combination(u"20509:28314;1627207:28320;"_s, u"12.30"_s, u"100"_s),
                                          combination(u"20509:28315;1627207:28321;"_s, u"15"_s, u"50"_s)});
    // Default rules, which leave prices and stock as the page gives them.
    const PriceRule noPriceRule;
    const QuantityRule noQuantityRule;
};

TEST_F(SkuTextsTest, WithoutRulesPricesStayAsOnThePageAndColourComesFirst)
{
    // Without the sale flag the page's price text is kept as written (12.30, not 12.3). The
    // 1627207 pair is moved in front of the 20509 pair, and no smallest price is reported.
    const SkuTexts sku = BuildSkuTexts(twoCombinations, link, false, noPriceRule, noQuantityRule);
    ASSERT_TRUE(sku.ok());
    EXPECT_EQ(sku.SkuText, u"12.30:100::1627207:28320;20509:28314;15:50::1627207:28321;20509:28315;"_s);
    EXPECT_TRUE(sku.SkuMinPrice.isEmpty());
    EXPECT_FALSE(sku.minPrice);
}

TEST_F(SkuTextsTest, SalePriceRuleChangesEveryEntryAndGivesTheSmallestPrice)
{
    // Adding 5 and then rounding up to whole yuan turns 12.30 into 17.30 and then 18, and 15 into
    // 20, so the smallest price is 18.
    const SkuTexts sku = BuildSkuTexts(twoCombinations, link, true, priceRule(1, 3, u"5"), noQuantityRule);
    ASSERT_TRUE(sku.ok());
    EXPECT_EQ(sku.SkuText, u"18:100::1627207:28320;20509:28314;20:50::1627207:28321;20509:28315;"_s);
    EXPECT_EQ(sku.SkuMinPrice, u"18"_s);
    EXPECT_EQ(sku.minPrice, Currency::fromYuan(18));
}

TEST_F(SkuTextsTest, SmallestPriceNeedNotBeTheFirst)
{
    const QString text =
        page({combination(u"1627207:1;"_s, u"20"_s, u"1"_s), combination(u"1627207:2;"_s, u"9.5"_s, u"1"_s),
              combination(u"1627207:3;"_s, u"11"_s, u"1"_s)});
    // Multiplying by 1 still counts as a rule, so prices are rewritten from Currency and the
    // minimum, 9.5, comes from the middle entry.
    const SkuTexts sku = BuildSkuTexts(text, link, true, priceRule(3, 0, u"1"), noQuantityRule);
    EXPECT_EQ(sku.SkuText, u"20:1::1627207:1;9.5:1::1627207:2;11:1::1627207:3;"_s);
    EXPECT_EQ(sku.SkuMinPrice, u"9.5"_s);
}

TEST_F(SkuTextsTest, SmallestPriceIsTakenBeforeTheQuantityRule)
{
    // Rounding down gives 12 and 15. The stock of every entry then becomes 7, and the smallest
    // price comes from the prices alone.
    const SkuTexts sku = BuildSkuTexts(twoCombinations, link, true, priceRule(0, 2, u"0"), quantityRule(5, 7));
    ASSERT_TRUE(sku.ok());
    EXPECT_EQ(sku.SkuText, u"12:7::1627207:28320;20509:28314;15:7::1627207:28321;20509:28315;"_s);
    EXPECT_EQ(sku.SkuMinPrice, u"12"_s);
}

TEST_F(SkuTextsTest, SaleQuantityRuleOnEveryEntry)
{
    const struct
    {
        QuantityRule rule;
        QString skuText;
    } cases[] = {
        {quantityRule(2, 200), u"12.30:0::1627207:28320;20509:28314;15:0::1627207:28321;20509:28315;"_s},
        {quantityRule(4, 2), u"12.30:50::1627207:28320;20509:28314;15:25::1627207:28321;20509:28315;"_s},
        // a new quantity whose first digit could join the group number
        {quantityRule(5, 17), u"12.30:17::1627207:28320;20509:28314;15:17::1627207:28321;20509:28315;"_s},
        {quantityRule(5, 17, 1, {u"no-such-link"_s}),
         u"12.30:100::1627207:28320;20509:28314;15:50::1627207:28321;20509:28315;"_s},
    };
    // Quantity rules apply without the sale flag and leave prices and the minimum untouched. 100 -
    // 200 stops at 0, halving gives 50 and 25, and a filter list that the link does not contain
    // leaves the page's stock.
    for (const auto &c : cases) {
        const SkuTexts sku = BuildSkuTexts(twoCombinations, link, false, noPriceRule, c.rule);
        ASSERT_TRUE(sku.ok());
        EXPECT_EQ(sku.SkuText, c.skuText);
        EXPECT_TRUE(sku.SkuMinPrice.isEmpty());
    }
}

TEST_F(SkuTextsTest, SaleQuantityDividedByZeroFailsTheProduct)
{
    // A failing quantity rule fails the whole product and carries the rule's error text.
    const SkuTexts sku = BuildSkuTexts(twoCombinations, link, false, noPriceRule, quantityRule(4, 0));
    EXPECT_FALSE(sku.ok());
    EXPECT_EQ(sku.error, u"Division by zero"_s);
}

TEST_F(SkuTextsTest, OnlyASingleColourPairInSecondPlaceIsMovedFirst)
{
    const QString text = page({combination(u"20509:1;1627207:2;"_s, u"1"_s, u"1"_s),          // swapped
                               combination(u"1627207:2;20509:1;"_s, u"2"_s, u"1"_s),          // already first
                               combination(u"20509:1;1627207:2;122216:3;"_s, u"3"_s, u"1"_s), // three pairs: page order
                               combination(u"20509:1;122216:3;"_s, u"4"_s, u"1"_s),           // no colour
                               combination(u"1627207:5;"_s, u"5"_s, u"1"_s)});                // one pair
    // Only an entry with exactly two pairs, whose second is the 1627207 pair, is reordered. With
    // three pairs, page order is kept even when that pair is second.
    const SkuTexts sku = BuildSkuTexts(text, link, false, noPriceRule, noQuantityRule);
    EXPECT_EQ(sku.SkuText, u"1:1::1627207:2;20509:1;"
                           "2:1::1627207:2;20509:1;"
                           "3:1::20509:1;1627207:2;122216:3;"
                           "4:1::20509:1;122216:3;"
                           "5:1::1627207:5;"_s);
}

TEST_F(SkuTextsTest, EntriesWithNegativeOrFractionalStockAreDropped)
{
    const QString text =
        page({combination(u"1627207:1;"_s, u"10"_s, u"-1"_s), combination(u"1627207:2;"_s, u"11"_s, u"2.5"_s),
              combination(u"1627207:3;"_s, u"12"_s, u"3"_s)});
    // Stock -1 and 2.5 are not whole, non-negative numbers, so those entries vanish and only the
    // third one remains.
    const SkuTexts sku = BuildSkuTexts(text, link, false, noPriceRule, noQuantityRule);
    EXPECT_EQ(sku.SkuText, u"12:3::1627207:3;"_s);
}

TEST_F(SkuTextsTest, PageWithoutCombinationDataGivesEmptyTexts)
{
    const QString text = u"<html><li data-value=\"1627207:28320\"><span>红色</span></li></html>"_s;
    // Without the skuMap data nothing is built. Even a quantity rule that divides by zero does not
    // fail, because there is no entry to apply it to.
    const SkuTexts sku = BuildSkuTexts(text, link, true, priceRule(1, 0, u"5"), quantityRule(4, 0));
    ASSERT_TRUE(sku.ok());
    EXPECT_TRUE(sku.SkuText.isEmpty());
    EXPECT_TRUE(sku.SkuMinPrice.isEmpty());
    EXPECT_FALSE(sku.minPrice);
}

TEST(SaleRuleAppliesTest, NeedsSaleAttributesSaleValuesAndTheRule)
{
    const QString withValues = u"<li data-value=\"1627207:28320\"><span>红色</span></li>"_s;
    const QString withoutValues = u"<li data-value=\"red\"><span>红色</span></li>"_s;
    const QString link = u"http://detail.example/offer/4321.html"_s;
    PriceRule rule = priceRule(1, 0, u"5");
    // All three conditions are needed: the sale flag, a data-value in pair form rather than a word
    // such as red, and a price rule that applies to the link, including through its filter list.
    EXPECT_TRUE(SaleRuleApplies(true, withValues, rule, link));
    EXPECT_FALSE(SaleRuleApplies(false, withValues, rule, link));
    EXPECT_FALSE(SaleRuleApplies(true, withoutValues, rule, link));
    EXPECT_FALSE(SaleRuleApplies(true, withValues, PriceRule(), link));
    rule.PriceRange = 1;
    rule.PriceFilterList = {u"9999"_s};
    EXPECT_FALSE(SaleRuleApplies(true, withValues, rule, link));
    rule.PriceFilterList.append(u"4321"_s);
    EXPECT_TRUE(SaleRuleApplies(true, withValues, rule, link));
}

TEST(SkuAliases, EntriesSeparatedBySemicolonsWithoutATrailingOne)
{
    const QString text = u"<li data-value=\"1627207:28320\" title=\"红色\"><span>红色</span></li>\n"
                         "<li data-value=\"1627207:28321\" title=\"蓝色\"><span>蓝色</span></li>"_s;
    // Each item gives its data-value pair and its name, joined by a colon; the second case takes
    // the name from the span when there is no title. Entries are separated by semicolons with none
    // at the end, and a page without items gives empty text.
    EXPECT_EQ(BuildSkuAliases(text), u"1627207:28320:红色;1627207:28321:蓝色"_s);
    EXPECT_EQ(BuildSkuAliases(u"<li data-value=\"20509:28314\"><span>XL</span></li>"), u"20509:28314:XL"_s);
    EXPECT_TRUE(BuildSkuAliases(u"<html>no sale values</html>").isEmpty());
}

TEST(SalePictures, OnlyTheFirstChoiceDownloads)
{
    SaleOptions options;
    // A default SaleOptions downloads sale pictures, while modes 1 and 4 do not.
    EXPECT_TRUE(downloadsSalePictures(options));
    options.SaleImageMode = 1;
    EXPECT_FALSE(downloadsSalePictures(options));
    options.SaleImageMode = 4;
    EXPECT_FALSE(downloadsSalePictures(options));
}

} // namespace
