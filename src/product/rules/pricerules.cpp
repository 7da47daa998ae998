/*
 * Carries out the price and quantity rules of a product run. Stored integers pass through
 * ruleOperation, priceRounding and ruleRange, which map out-of-range values to Keep or Nobody;
 * isRuleSet and RuleApplies then decide whether a rule runs for a link. ApplyPriceRule works on
 * ten-thousandths of a yuan in 128-bit integers so each rounding is exact, and computeProductPrice
 * picks the sale rule or the product rule and keeps the page's text when the price is not a
 * number. Quantities run through ApplyQuantityRule in 64-bit arithmetic and are checked back into
 * 32 bits.
 */
#include "product/rules/pricerules.h"

#include "foundation/text/lookup.h"

#include <limits>

namespace rs {

namespace {

// __extension__ keeps -Wpedantic quiet about the compiler's 128-bit integer.
__extension__ typedef __int128 Wide;

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool rangeAdmits(int storedRange, const QStringList &list, QStringView link)
{
    // Listed asks ContainsAny whether the link matches the rule's list; Nobody falls to the false
    // after the switch.
    switch (ruleRange(storedRange)) {
    case RuleRange::All:
        return true;
    case RuleRange::Listed:
        return ContainsAny(link, list);
    case RuleRange::Nobody:
        break;
    }
    return false;
}

// num / den truncated toward zero (den != 0); C++ integer division already truncates toward zero.
Wide truncDiv(Wide num, Wide den)
{
    return num / den;
}

// Rounds toward minus infinity: truncation already floors when the signs agree, so only an inexact
// quotient of mixed sign steps down; -150 / 100 truncates to -1, leaves -50, and becomes -2.
Wide floorDiv(Wide num, Wide den)
{
    Wide q = num / den;
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --q;
    return q;
}

// Rounds toward plus infinity: 150 / 100 truncates to 1, leaves 50 with signs agreeing, and
// becomes 2; -150 / 100 stays -1.
Wide ceilDiv(Wide num, Wide den)
{
    Wide q = num / den;
    if ((num % den != 0) && ((num < 0) == (den < 0)))
        ++q;
    return q;
}

// The 128-bit intermediates, after a multiplication above all, can exceed 64 bits, so the result
// is checked before it is narrowed.
bool fitsUnits(Wide units)
{
    return units >= std::numeric_limits<qint64>::min() && units <= std::numeric_limits<qint64>::max();
}

} // namespace

RuleOperation ruleOperation(int stored)
{
    // Only 0 to 5 match the enum one to one; a stored 9 or -1 reads as Keep.
    return stored >= 0 && stored <= 5 ? static_cast<RuleOperation>(stored) : RuleOperation::Keep;
}

PriceRounding priceRounding(int stored)
{
    return stored >= 0 && stored <= 3 ? static_cast<PriceRounding>(stored) : PriceRounding::Keep;
}

RuleRange ruleRange(int stored)
{
    // Only 0 and 1 name a range; a stored 2 or -1 becomes Nobody, so the rule runs for no link.
    return stored == 0 || stored == 1 ? static_cast<RuleRange>(stored) : RuleRange::Nobody;
}

bool isRuleSet(const PriceRule &rule)
{
    // A Keep operation with a rounding still counts as set, so rounding alone can change a price.
    return ruleOperation(rule.PriceOperate) != RuleOperation::Keep ||
           priceRounding(rule.PriceOperate1) != PriceRounding::Keep;
}

bool isRuleSet(const QuantityRule &rule)
{
    return ruleOperation(rule.NumberOperate) != RuleOperation::Keep;
}

bool RuleApplies(const PriceRule &rule, QStringView link)
{
    return isRuleSet(rule) && rangeAdmits(rule.PriceRange, rule.PriceFilterList, link);
}

bool RuleApplies(const QuantityRule &rule, QStringView link)
{
    return isRuleSet(rule) && rangeAdmits(rule.NumberRange, rule.NumberFilterList, link);
}

Result<Currency> ApplyPriceRule(const PriceRule &rule, Currency price)
{
    // Amounts in ten-thousandths of a yuan. Every step yields "x * 100 + 0.5" as an exact fraction num / den, so
    // the rounding to cents truncates the true value, never a binary approximation of it.
    const Wide p = price.units();
    const Wide v = rule.NormalPrice.units();
    Wide num = 0;
    Wide den = 1;
    const RuleOperation operation = ruleOperation(rule.PriceOperate);
    switch (operation) {
    case RuleOperation::Keep:
        // Worked for Keep: 12.3456 yuan is p = 123456, and (123456 + 50) / 100 truncates to 1235
        // cents, 12.35 yuan.
        num = p + 50, den = 100; // x * 100 = p / 100
        break;
    case RuleOperation::Add:
        num = p + v + 50, den = 100;
        break;
    case RuleOperation::Subtract:
        num = p - v + 50, den = 100;
        break;
    case RuleOperation::Multiply:
        // Multiply: 10 yuan times 1.5 is (100000 * 15000 + 500000) / 1000000 = 1500 cents.
        num = p * v + 500000, den = 1000000; // x * 100 = p * v / 10^6
        break;
    case RuleOperation::Divide:
        if (v == 0)
            num = p + 50, den = 100;
        else
            num = 200 * p + v, den = 2 * v; // x * 100 = 100 * p / v
        break;
    case RuleOperation::Set:
        num = v + 50, den = 100;
        break;
    }
    Wide cents = truncDiv(num, den);
    // Only a subtraction is raised to 0: 5 minus 8 yuan gives (-30000 + 50) / 100 = -299 cents,
    // which becomes 0.
    if (operation == RuleOperation::Subtract && cents < 0)
        cents = 0;

    Wide units = 0;
    // Keep turns cents into units by times 100; HalfUp makes 1250 cents 13 yuan and 1249 cents 12;
    // Drop floors 1299 cents to 12; Up raises 1201 cents to 13.
    switch (priceRounding(rule.PriceOperate1)) {
    case PriceRounding::Keep:
        units = cents * 100;
        break;
    case PriceRounding::HalfUp:
        units = truncDiv(cents + 50, 100) * Currency::Scale; // integer part of y + 0.5
        break;
    case PriceRounding::Drop:
        units = floorDiv(cents, 100) * Currency::Scale;
        break;
    case PriceRounding::Up:
        units = ceilDiv(cents, 100) * Currency::Scale;
        break;
    }
    if (!fitsUnits(units))
        return fail(PriceOverflowError.toString());
    return Currency::fromUnits(static_cast<qint64>(units));
}

Result<qint32> ApplyQuantityRule(const QuantityRule &rule, qint32 quantity)
{
    // Widening both 32-bit values to 64 bits means an addition or a product of them cannot
    // overflow, so the range check at the end catches every too-large result.
    const qint64 q = quantity;
    const qint64 v = rule.NormalNumber;
    qint64 result = q;
    switch (ruleOperation(rule.NumberOperate)) {
    case RuleOperation::Keep:
        break;
    case RuleOperation::Add:
        result = q + v;
        break;
    case RuleOperation::Subtract:
        result = q - v < 0 ? 0 : q - v;
        break;
    case RuleOperation::Multiply:
        result = q * v;
        break;
    case RuleOperation::Divide:
        // Unlike a price rule, a quantity division by 0 fails the rule instead of leaving the
        // value.
        if (v == 0)
            return fail(DivisionByZeroError.toString());
        // Integer division truncates toward zero: 7 / 2 is 3 and -7 / 2 is -3.
        result = q / v;
        break;
    case RuleOperation::Set:
        result = v;
        break;
    }
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        return fail(IntegerOverflowError.toString());
    return static_cast<qint32>(result);
}

std::optional<qint32> parseQuantity(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    bool anyDigit = false;
    while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
        anyDigit = true;
        value = value * 10 + (text[i].unicode() - u'0');
        // Stops once the magnitude passes 2147483648, the one magnitude beyond the 32-bit maximum
        // that a minus sign still brings into range; this keeps the 64-bit value from ever
        // overflowing and lets "-2147483648" read.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
        ++i;
    }
    while (i < n && isBlank(text[i]))
        ++i;
    // At least one digit and nothing but blanks after it: " 12 " reads, while "1 2", "+" and "12a"
    // give nullopt.
    if (!anyDigit || i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

ProductPrice computeProductPrice(QStringView pagePrice, QStringView link, bool saleRuleApplies,
                                 const PriceRule &salePriceRule, const PriceRule &priceRule)
{
    ProductPrice out;
    out.PriceText = pagePrice.toString();
    if (pagePrice.isEmpty())
        return out;
    const std::optional<Currency> value = Currency::parse(pagePrice);
    if (!value)
        return out; // not a number: the page's text goes into the column, no rule runs
    out.PriceValue = *value;
    const PriceRule *rule = nullptr;
    // A sale rule the caller declares applicable wins without any link test here; only otherwise
    // is the product rule tested against the link.
    if (saleRuleApplies)
        rule = &salePriceRule;
    else if (RuleApplies(priceRule, link))
        rule = &priceRule;
    if (rule == nullptr)
        return out;
    const Result<Currency> changed = ApplyPriceRule(*rule, *value);
    if (!changed) {
        // On failure the text stays the page's and the value the parsed one; the caller has to
        // look at error.
        out.error = changed.error();
        return out;
    }
    out.PriceValue = changed.value();
    // A rule's result is written back in currency form, so "12.30" with an Add of 0 becomes
    // "12.3".
    out.PriceText = changed.value().toString();
    return out;
}

ProductQuantity computeProductQuantity(qint32 baseNumber, const QuantityRule &numberRule, QStringView link)
{
    ProductQuantity out;
    qint32 quantity = baseNumber;
    if (RuleApplies(numberRule, link)) {
        const Result<qint32> changed = ApplyQuantityRule(numberRule, quantity);
        if (!changed) {
            // On failure Quantity stays empty and only error is set.
            out.error = changed.error();
            return out;
        }
        quantity = changed.value();
    }
    // Without an applicable rule the base number is written unchanged, for example the default
    // 999.
    out.Quantity = QString::number(quantity);
    return out;
}

} // namespace rs
