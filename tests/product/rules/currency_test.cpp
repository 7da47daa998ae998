/*
 * Checks Currency, a fixed-point amount held as a signed 64-bit count of ten-thousandths. The
 * tests cover parsing text, printing it, and converting from double and from whole yuan, including
 * refusals at the ends of the range.
 */
#include "product/rules/currency.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

struct ParseCase
{
    const char16_t *text;
    bool reads;
    // Expected count of ten-thousandths; ignored when reads is false.
    qint64 units;
};

class CurrencyParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(CurrencyParse, ReadsExactlyOrRefuses)
{
    const ParseCase &c = GetParam();
    const std::optional<Currency> value = Currency::parse(QStringView(c.text));
    ASSERT_EQ(value.has_value(), c.reads) << QString::fromUtf16(c.text).toStdString();
    if (c.reads) {
        EXPECT_EQ(value->units(), c.units) << QString::fromUtf16(c.text).toStdString();
    }
}

// One unit is 0.0001, so 12.50 gives 125000. Signs, exponents, surrounding spaces and a leading or
// trailing dot are accepted. Separators, suffixes, ranges, a bare sign or dot, a dangling exponent
// and a second dot are refused. The largest accepted text maps to the qint64 maximum, and one unit
// more is refused rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrencyParse,
    testing::Values(ParseCase{u"12", true, 120000}, ParseCase{u"12.50", true, 125000},
                    ParseCase{u"12.345", true, 123450}, ParseCase{u"0.0001", true, 1}, ParseCase{u"0.05", true, 500},
                    ParseCase{u" 9.99 ", true, 99900}, ParseCase{u"-3.25", true, -32500}, ParseCase{u"+7", true, 70000},
                    ParseCase{u".5", true, 5000}, ParseCase{u"5.", true, 50000}, ParseCase{u"007.10", true, 71000},
                    ParseCase{u"1.5e3", true, 15000000}, ParseCase{u"25E-1", true, 25000},
                    // a fifth decimal rounds half away from zero
                    ParseCase{u"1.23445", true, 12345}, ParseCase{u"1.23444", true, 12344},
                    ParseCase{u"-1.00005", true, -10001}, ParseCase{u"0.00004", true, 0},
                    ParseCase{u"922337203685477.5807", true, std::numeric_limits<qint64>::max()},
                    ParseCase{u"922337203685477.5808", false, 0}, ParseCase{u"99999999999999999999", false, 0},
                    ParseCase{u"", false, 0}, ParseCase{u"  ", false, 0}, ParseCase{u".", false, 0},
                    ParseCase{u"-", false, 0}, ParseCase{u"10-20", false, 0}, ParseCase{u"1,000", false, 0},
                    ParseCase{u"12元", false, 0}, ParseCase{u"1e", false, 0}, ParseCase{u"abc", false, 0},
                    ParseCase{u"1.2.3", false, 0}));

TEST(CurrencyText, DecimalPointNoTrailingZerosNoSeparators)
{
    const struct
    {
        qint64 units;
        QString text;
    } cases[] = {
        {100000, u"10"_s},     {125000, u"12.5"_s},
        {123450, u"12.345"_s}, {1, u"0.0001"_s},
        {0, u"0"_s},           {-32500, u"-3.25"_s},
        {-1, u"-0.0001"_s},    {12345678900000, u"1234567890"_s},
        {100010, u"10.001"_s}, {std::numeric_limits<qint64>::min(), u"-922337203685477.5808"_s},
    };
    // toString drops trailing zeros and a trailing dot, and keeps the sign, down to the qint64
    // minimum.
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromUnits(c.units).toString(), c.text);
}

TEST(CurrencyText, TextReadsBackToTheSameValue)
{
    // Printing and then parsing gives back the same units for each of these values.
    for (const qint64 units : {qint64(0), qint64(1), qint64(-99999), qint64(123456789), qint64(50000)}) {
        const Currency value = Currency::fromUnits(units);
        EXPECT_EQ(Currency::parse(value.toString()), value);
    }
}

TEST(CurrencyFromDouble, RoundsStoredNumbersToFourDecimals)
{
    // fromDouble rounds to the nearest unit: 19.99999 is 199999.9 units, giving 200000. NaN,
    // infinity and 1e16, which would be 1e20 units and beyond qint64, give no value.
    EXPECT_EQ(Currency::fromDouble(12.5)->units(), 125000);
    EXPECT_EQ(Currency::fromDouble(0.1)->units(), 1000);
    EXPECT_EQ(Currency::fromDouble(19.99999)->units(), 200000);
    EXPECT_EQ(Currency::fromDouble(-2.00005)->units(), -20001);
    EXPECT_FALSE(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Currency::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Currency::fromDouble(1e16));
}

TEST(CurrencyFromYuan, RefusesAmountsBeyondTheRange)
{
    EXPECT_EQ(Currency::fromYuan(20)->units(), 200000);
    // The qint64 maximum divided by 1000, times 10000 units per yuan, exceeds qint64, so fromYuan
    // refuses it.
    EXPECT_FALSE(Currency::fromYuan(std::numeric_limits<qint64>::max() / 1000));
}

} // namespace
