/*
 * Checks the price and quantity rules: when a rule applies to a product link, how ApplyPriceRule
 * and ApplyQuantityRule compute a new value, which texts parseQuantity accepts, and how
 * computeProductPrice and computeProductQuantity fill the product's columns. The helpers money,
 * priceRule and quantityRule build rules from literals so that each table row fits on one line.
 * PriceOperate holds the operation code and PriceOperate1 the rounding code. The tables run in
 * loops or as parameterised suites, and each failure message carries the row's inputs so the
 * broken row can be found.
 */
#include "product/rules/pricerules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// Parses a literal through Currency::parse. A literal it rejects is reported as a test failure and
// then gives a default Currency, so the test goes on instead of reading an empty optional.
Currency money(const char16_t *text)
{
    const std::optional<Currency> value = Currency::parse(QStringView(text));
    if (!value)
        ADD_FAILURE() << "bad amount in test";
    return value.value_or(Currency());
}

// Builds a PriceRule from its operation code, its rounding code, the operand as text and,
// optionally, a range and filter list. Range 0 with an empty list admits every link, as the
// RuleApplies table below shows.
PriceRule priceRule(int operation, int rounding, const char16_t *value, int range = 0, QStringList list = {})
{
    PriceRule rule;
    rule.PriceOperate = operation;
    rule.PriceOperate1 = rounding;
    rule.NormalPrice = money(value);
    rule.PriceRange = range;
    rule.PriceFilterList = std::move(list);
    return rule;
}

// Counterpart of priceRule for quantities: an operation code, a whole-number operand, and the same
// range and filter-list pair.
QuantityRule quantityRule(int operation, qint32 value, int range = 0, QStringList list = {})
{
    QuantityRule rule;
    rule.NumberOperate = operation;
    rule.NormalNumber = value;
    rule.NumberRange = range;
    rule.NumberFilterList = std::move(list);
    return rule;
}

// --- RuleApplies ---

TEST(RuleApplies, PriceRuleIsSetByOperationOrRounding)
{
    const QString link = u"http://detail.example/offer/1234.html"_s;
    // Operation 0 with rounding 0 leaves the price as it is, so the operand 5 alone does not make
    // the rule apply.
    EXPECT_FALSE(RuleApplies(priceRule(0, 0, u"5"), link));
    EXPECT_TRUE(RuleApplies(priceRule(1, 0, u"0"), link));
    EXPECT_TRUE(RuleApplies(priceRule(0, 2, u"0"), link));  // rounding alone sets the rule
    EXPECT_FALSE(RuleApplies(priceRule(9, 0, u"5"), link)); // an unknown stored operation reads as keep
    // A negative operation also reads as keep, and rounding code 7 is not a known code, so neither
    // part sets the rule.
    EXPECT_FALSE(RuleApplies(priceRule(-1, 7, u"5"), link));
}

TEST(RuleApplies, QuantityRuleIsSetByOperationOnly)
{
    const QString link = u"http://detail.example/offer/1.html"_s;
    EXPECT_FALSE(RuleApplies(quantityRule(0, 5), link));
    // A quantity rule has no rounding part. Only a known operation code makes it apply, here 4
    // even with operand 0.
    EXPECT_TRUE(RuleApplies(quantityRule(4, 0), link));
    // Code 6 is not a known operation, so the rule reads as keep.
    EXPECT_FALSE(RuleApplies(quantityRule(6, 5), link));
}

TEST(RuleApplies, RangeAdmitsAllListedOrNobody)
{
    const struct
    {
        int range;
        QStringList list;
        QString link;
        bool applies;
    } cases[] = {
        {0, {}, u"http://a/offer/99.html"_s, true},
        {1, {}, u"http://a/offer/99.html"_s, false}, // selected products, empty list: none
        {1, {u"1234"_s}, u"http://a/offer/51234.html"_s, true},
        {1, {u"1234"_s}, u"http://a/offer/5123.html"_s, false},
        {1, {u""_s, u""_s}, u"http://a/offer/1.html"_s, false}, // empty lines never match
        {1, {u"zzz"_s, u"offer/7"_s}, u"http://a/offer/77.html"_s, true},
        {1, {u"OFFER"_s}, u"http://a/offer/1.html"_s, false}, // exact comparison
        {1, {u"女装"_s}, u"http://a/s?k=女装"_s, true},
        {2, {u"offer"_s}, u"http://a/offer/1.html"_s, false}, // an unknown range admits nobody
        {-1, {}, u"http://a/offer/1.html"_s, false},
    };
    // Each row is checked against both rule kinds because they share one matching rule. Range 0
    // admits every link. Range 1 admits a link that contains at least one non-empty list entry as
    // an exact, case-sensitive substring (1234 is found in 51234). Any other range admits none.
    // The operation here is set, so only the range and list decide.
    for (const auto &c : cases) {
        EXPECT_EQ(RuleApplies(priceRule(1, 0, u"1", c.range, c.list), c.link), c.applies)
            << c.range << " " << c.link.toStdString();
        EXPECT_EQ(RuleApplies(quantityRule(1, 1, c.range, c.list), c.link), c.applies)
            << c.range << " " << c.link.toStdString();
    }
}

// --- ApplyPriceRule ---

struct PriceCase
{
    // A row of operation and rounding codes, the rule's operand, the starting price and the
    // expected text, all given as literals.
    int operation;
    int rounding;
    const char16_t *value;
    const char16_t *price;
    const char16_t *expected;
};

class ApplyPrice : public testing::TestWithParam<PriceCase>
{
};

TEST_P(ApplyPrice, ComputesExactlyAndRounds)
{
    const PriceCase &c = GetParam();
    // The result is compared as text, so each row also checks that toString drops trailing zeros,
    // for example 12.50 plus 1 giving 13.5.
    const Result<Currency> outcome = ApplyPriceRule(priceRule(c.operation, c.rounding, c.value), money(c.price));
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_EQ(outcome.value().toString(), QString::fromUtf16(c.expected));
}

// Reading the rows: 1 adds, 2 subtracts and stops at zero (10 - 15 gives 0), 3 multiplies, 4
// divides (dividing by 0 keeps the price), 5 replaces and 0 keeps. Each result is rounded half up
// to cents before any whole-yuan rounding. Rounding 1 is half up, 2 is down (toward -1.5 giving
// -2) and 3 is up (toward -1.5 giving -1). For example, 19.495 + 0.004 is 19.499, which becomes
// 19.50 in cents and then 20. Likewise 20.005 becomes 20.01 and then 21, while 20.001 becomes
// 20.00 and stays 20.
INSTANTIATE_TEST_SUITE_P(Table, ApplyPrice,
                         testing::Values(
                             // operations, each rounded half up to cents
                             PriceCase{1, 0, u"0", u"12.345", u"12.35"}, PriceCase{1, 0, u"1", u"12.50", u"13.5"},
                             PriceCase{2, 0, u"15", u"10", u"0"}, PriceCase{2, 0, u"2.5", u"10", u"7.5"},
                             PriceCase{2, 0, u"-2", u"5", u"7"}, PriceCase{3, 0, u"1.5", u"9.99", u"14.99"},
                             PriceCase{3, 0, u"0.8", u"25", u"20"}, PriceCase{4, 0, u"3", u"100", u"33.33"},
                             PriceCase{4, 0, u"3", u"2", u"0.67"}, PriceCase{4, 0, u"0", u"12.345", u"12.35"},
                             PriceCase{5, 0, u"19.9", u"3", u"19.9"}, PriceCase{0, 0, u"8", u"12.345", u"12.35"},
                             // half a cent is decided on the exact value, where binary floating point would fall short
                             PriceCase{0, 0, u"0", u"1.005", u"1.01"}, PriceCase{3, 0, u"1", u"2.675", u"2.68"},
                             PriceCase{3, 0, u"0.1", u"0.05", u"0.01"}, PriceCase{1, 0, u"0.0049", u"1", u"1"},
                             // rounding to whole yuan
                             PriceCase{5, 3, u"19.9", u"1", u"20"}, PriceCase{0, 3, u"0", u"20", u"20"},
                             PriceCase{0, 3, u"0", u"20.001", u"20"}, PriceCase{0, 3, u"0", u"20.005", u"21"},
                             PriceCase{0, 2, u"0", u"19.99", u"19"}, PriceCase{0, 1, u"0", u"19.5", u"20"},
                             PriceCase{0, 1, u"0", u"19.49", u"19"}, PriceCase{1, 1, u"0.004", u"19.495", u"20"},
                             PriceCase{1, 9, u"1", u"19.5", u"20.5"}, // an unknown rounding reads as keep
                             // below zero: the cents and the whole yuan follow their own definitions
                             PriceCase{3, 0, u"-1", u"1.234", u"-1.22"}, PriceCase{5, 2, u"-1.5", u"0", u"-2"},
                             PriceCase{5, 3, u"-1.5", u"0", u"-1"}));

TEST(ApplyPriceRuleLimits, ResultBeyondTheCurrencyRangeFailsInsteadOfWrapping)
{
    // 900000000000 times 100000 is 9e16 yuan, which exceeds the currency's range, so the call
    // returns the overflow text instead of a wrapped amount.
    const Result<Currency> outcome = ApplyPriceRule(priceRule(3, 0, u"100000"), money(u"900000000000"));
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), u"Floating point overflow"_s);
}

TEST(ApplyPriceRuleLimits, LargestOperandsStayExact)
{
    // 0.0001 divided by 0.0001 is exactly 1, so the smallest operand on both sides loses nothing
    // in division.
    const Result<Currency> outcome = ApplyPriceRule(priceRule(4, 0, u"0.0001"), money(u"0.0001"));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value().toString(), u"1"_s);
    // The largest unit count multiplied by a large operand must fail rather than wrap past the
    // qint64 limit.
    const Currency biggest = Currency::fromUnits(std::numeric_limits<qint64>::max());
    EXPECT_FALSE(ApplyPriceRule(priceRule(3, 0, u"922337203685477"), biggest).ok());
}

// --- ApplyQuantityRule ---

TEST(ApplyQuantity, OperationsOnWholeNumbers)
{
    const struct
    {
        int operation;
        qint32 value;
        qint32 quantity;
        qint32 expected;
    } cases[] = {
        {0, 7, 999, 999}, {1, 1, 999, 1000}, {2, 8, 5, 0},     {2, 3, 5, 2},
        {2, -3, 5, 8},    {3, 2, 999, 1998}, {4, 2, 999, 499}, {4, 2, -7, -3},
        {4, -2, 7, -3},   {5, 50, 999, 50},  {8, 5, 999, 999}, {2, 5, std::numeric_limits<qint32>::min(), 0},
    };
    // Quantities use the same operation codes on whole numbers. Subtraction stops at zero even
    // from the smallest qint32 (min - 5 gives 0), and 5 - (-3) gives 8. Division truncates toward
    // zero: 999 / 2 is 499, and -7 / 2 and 7 / -2 are both -3. The unknown code 8 keeps the
    // quantity.
    for (const auto &c : cases) {
        const Result<qint32> outcome = ApplyQuantityRule(quantityRule(c.operation, c.value), c.quantity);
        ASSERT_TRUE(outcome.ok()) << c.operation << " " << c.value << " " << c.quantity;
        EXPECT_EQ(outcome.value(), c.expected) << c.operation << " " << c.value << " " << c.quantity;
    }
}

TEST(ApplyQuantity, DivisionByZeroFails)
{
    // Dividing by 0 leaves the price unchanged under a price rule, but it fails a quantity rule
    // with an error text.
    const Result<qint32> outcome = ApplyQuantityRule(quantityRule(4, 0), 999);
    EXPECT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), u"Division by zero"_s);
}

TEST(ApplyQuantity, ResultsBeyondThe32BitRangeFailInsteadOfWrapping)
{
    // 999999 × 999999, 999999 plus the qint32 maximum and 999999 minus the qint32 minimum all
    // leave the 32-bit range. The last row shows that subtracting a negative operand is reported
    // as overflow rather than clamped.
    for (const QuantityRule &rule : {quantityRule(3, 999999), quantityRule(1, std::numeric_limits<qint32>::max()),
                                     quantityRule(2, std::numeric_limits<qint32>::min())}) {
        const Result<qint32> outcome = ApplyQuantityRule(rule, 999999);
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error(), u"Integer overflow"_s);
    }
    // The smallest qint32 divided by -1 has no 32-bit result either, so it fails too.
    EXPECT_FALSE(ApplyQuantityRule(quantityRule(4, -1), std::numeric_limits<qint32>::min()).ok());
}

TEST(ParseQuantity, WholeNumbersInRangeOnly)
{
    // Surrounding blanks and a leading sign are accepted, but only whole numbers inside qint32.
    // Values that are too large, fractions, empty text, a lone sign and trailing non-digits all
    // give no value.
    EXPECT_EQ(parseQuantity(u"999"), 999);
    EXPECT_EQ(parseQuantity(u" -12 "), -12);
    EXPECT_EQ(parseQuantity(u"2147483647"), std::numeric_limits<qint32>::max());
    EXPECT_EQ(parseQuantity(u"-2147483648"), std::numeric_limits<qint32>::min());
    EXPECT_FALSE(parseQuantity(u"2147483648"));
    EXPECT_FALSE(parseQuantity(u"99999999999999999999"));
    EXPECT_FALSE(parseQuantity(u"1.5"));
    EXPECT_FALSE(parseQuantity(u""));
    EXPECT_FALSE(parseQuantity(u"-"));
    EXPECT_FALSE(parseQuantity(u"12件"));
}

// --- The product's price and quantity columns ---

class ProductColumns : public testing::Test
{
protected:
    const QString link = u"http://detail.example/offer/5678.html"_s;
    // A default PriceRule applies to nothing. addOne adds 1, and saleRule replaces the price with
    // 88.
    PriceRule noRule;
    PriceRule addOne = priceRule(1, 0, u"1");
    PriceRule saleRule = priceRule(5, 0, u"88");
};

TEST_F(ProductColumns, NoRuleKeepsThePageText)
{
    // When no rule applies, the page text is kept character for character, while PriceValue still
    // holds the parsed amount: the text stays 12.50 and the value reads 12.5.
    const ProductPrice price = computeProductPrice(u"12.50", link, false, noRule, noRule);
    EXPECT_EQ(price.PriceText, u"12.50"_s);
    EXPECT_EQ(price.PriceValue.toString(), u"12.5"_s);
}

TEST_F(ProductColumns, PriceRuleWritesCurrencyText)
{
    // Once a rule applies, the text is rewritten from the computed Currency, which drops the
    // trailing zero.
    const ProductPrice price = computeProductPrice(u"12.50", link, false, noRule, addOne);
    EXPECT_EQ(price.PriceText, u"13.5"_s);
    EXPECT_EQ(price.PriceValue.toString(), u"13.5"_s);
}

TEST_F(ProductColumns, SaleRuleTakesThePlaceOfThePriceRule)
{
    // The third argument true puts the sale rule in the price rule's place, so the price becomes
    // 88 and addOne is not added on top.
    const ProductPrice price = computeProductPrice(u"12.50", link, true, saleRule, addOne);
    EXPECT_EQ(price.PriceText, u"88"_s);
}

TEST_F(ProductColumns, PriceRuleOutsideItsListLeavesThePrice)
{
    const PriceRule listed = priceRule(1, 0, u"1", 1, {u"9999"_s});
    EXPECT_EQ(computeProductPrice(u"12.50", link, false, noRule, listed).PriceText, u"12.50"_s);
    const PriceRule matching = priceRule(1, 0, u"1", 1, {u"5678"_s});
    EXPECT_EQ(computeProductPrice(u"12.50", link, false, noRule, matching).PriceText, u"13.5"_s);
}

TEST_F(ProductColumns, PriceThatIsNoNumberIsWrittenUnchanged)
{
    // Text that does not parse as an amount, such as a price range, passes through unchanged with
    // a zero PriceValue and no error, even though both rules would apply.
    for (const QString &text : {u"10-20"_s, u"面议"_s}) {
        const ProductPrice price = computeProductPrice(text, link, true, saleRule, addOne);
        EXPECT_TRUE(price.ok());
        EXPECT_EQ(price.PriceText, text);
        EXPECT_TRUE(price.PriceValue.isZero());
    }
    // Empty text stays empty with a zero value even when addOne applies.
    const ProductPrice empty = computeProductPrice(u"", link, false, noRule, addOne);
    EXPECT_TRUE(empty.PriceText.isEmpty());
    EXPECT_TRUE(empty.PriceValue.isZero());
}

TEST_F(ProductColumns, QuantityStartsFromTheBaseNumber)
{
    // A keep rule returns the base number as text, which shows that the default BaseNumber is 999.
    // A rule whose filter list misses the link also keeps 999. A failing rule gives an error
    // instead of a quantity.
    EXPECT_EQ(computeProductQuantity(BaseValues().BaseNumber, quantityRule(0, 5), link).Quantity, u"999"_s);
    EXPECT_EQ(computeProductQuantity(999, quantityRule(4, 2), link).Quantity, u"499"_s);
    EXPECT_EQ(computeProductQuantity(999, quantityRule(5, 20, 1, {u"other"_s}), link).Quantity, u"999"_s);
    const ProductQuantity failed = computeProductQuantity(999, quantityRule(4, 0), link);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error, u"Division by zero"_s);
}

} // namespace
