#pragma once

#include "foundation/text/result.h"
#include "product/rules/currency.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace rs {

// The operation of a price or quantity rule, as stored (0 to 5); any other stored value reads as Keep.
enum class RuleOperation { Keep = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4, Set = 5 };
// Rounding of a price rule's result to whole yuan, as stored (0 to 3); any other stored value reads as Keep.
enum class PriceRounding { Keep = 0, HalfUp = 1, Drop = 2, Up = 3 };
// Which products a rule is for: 0 all, 1 those whose link contains a line of the rule's list; any other stored
// value admits no product.
enum class RuleRange { All = 0, Listed = 1, Nobody = 2 };

RuleOperation ruleOperation(int stored);
PriceRounding priceRounding(int stored);
RuleRange ruleRange(int stored);

// One price rule: section PRICE (the product's own price, list PriceFilterList.txt) or SALEPRICE (every SKU
// price; SalePriceOperate, SalePriceOperate1, SalePrice, SalePriceRange, list SalePriceFilterList.txt fill the same
// fields).
struct PriceRule final
{
    int PriceOperate = 0;  // RuleOperation
    int PriceOperate1 = 0; // PriceRounding
    Currency NormalPrice;  // the operation's value
    int PriceRange = 0;    // RuleRange
    QStringList PriceFilterList;
};

// One quantity rule: section NUMBER (the product's quantity, list NumberFilterList.txt) or SALENUMBER (every SKU
// quantity; SaleNumberOperate, SaleNumber, SaleNumberRange, list SaleNumberFilterList.txt fill the same fields).
struct QuantityRule final
{
    int NumberOperate = 0; // RuleOperation
    qint32 NormalNumber = 0;
    int NumberRange = 0; // RuleRange
    QStringList NumberFilterList;
};

// Section UPDATEINFO: which page price is the base and the quantity every product starts with.
struct BaseValues final
{
    bool BasePrice = true; // true: suggested retail price, wholesale price as fallback; false: wholesale price
    qint32 BaseNumber = 999;
};

// The error texts a rule can fail with; the product attempt fails with the text.
inline constexpr QStringView DivisionByZeroError = u"Division by zero";
inline constexpr QStringView IntegerOverflowError = u"Integer overflow";
inline constexpr QStringView PriceOverflowError = u"Floating point overflow";

// A price rule is set when its operation or its rounding is not Keep, a quantity rule when its operation is not
// Keep; the rule applies when it is set and its range admits the link (all links, or those that contain a
// non-empty line of the rule's list).
bool isRuleSet(const PriceRule &rule);
bool isRuleSet(const QuantityRule &rule);
bool RuleApplies(const PriceRule &rule, QStringView link);
bool RuleApplies(const QuantityRule &rule, QStringView link);

// The operation on the price (dividing by 0 leaves the price), the result rounded half up to cents (raised to 0
// after a subtraction that went below 0), then the rounding to whole yuan. Computed exactly on the fixed-point
// values. Fails only when the result does not fit a currency value.
Result<Currency> ApplyPriceRule(const PriceRule &rule, Currency price);

// The operation on the quantity: a subtraction stops at 0, a division truncates toward 0. Fails with "Division by
// zero" for a division by 0 and with "Integer overflow" when the result leaves the 32-bit range.
Result<qint32> ApplyQuantityRule(const QuantityRule &rule, qint32 quantity);

// Reads a whole number in the 32-bit range: optional blanks around it, an optional sign, decimal digits.
std::optional<qint32> parseQuantity(QStringView text);

// The price column of a product from the page's price text P. An empty P gives an empty text and 0. A P that reads
// as a currency value becomes the value; then the sale-price rule when saleRuleApplies, else the price rule when it
// applies to the link; when a rule ran the text is the value's currency text, else P unchanged. A P that is not a
// number stays as the text with the value 0 and no rule runs.
struct ProductPrice final
{
    QString PriceText;
    Currency PriceValue;
    QString error; // a rule that failed; the product attempt fails with it
    bool ok() const { return error.isEmpty(); }
};
ProductPrice computeProductPrice(QStringView pagePrice, QStringView link, bool saleRuleApplies,
                                 const PriceRule &salePriceRule, const PriceRule &priceRule);

// The quantity column: BaseNumber, changed by the quantity rule when it applies to the link.
struct ProductQuantity final
{
    QString Quantity;
    QString error; // "Division by zero" and the like; the product attempt fails with it
    bool ok() const { return error.isEmpty(); }
};
ProductQuantity computeProductQuantity(qint32 baseNumber, const QuantityRule &numberRule, QStringView link);

} // namespace rs
