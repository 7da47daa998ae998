#pragma once

#include "product/rules/currency.h"
#include "product/rules/pricerules.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace rs {

// Section SaleOption.
struct SaleOptions final
{
    int SaleImageMode = 0; // 0 "全部下载": the colour pictures are downloaded; any other value: none
    int SaleOuterID = 0;   // 0 "全部下载", 1 "空白不下载"; stored and shown only
};
bool downloadsSalePictures(const SaleOptions &options);

// The sale property of colours; a combination that lists it second is written with it first.
inline constexpr QStringView ColourPropertyId = u"1627207";

// True when the product falls under the sale-price rule: sale attributes are on, the page offers sale values
// (data-value="pid:vid"), and the sale-price rule applies to the link. The rule then also decides the product's
// own price. Throws PatternError when the page defeats the matcher's limits.
bool SaleRuleApplies(bool isSalePros, QStringView pageText, const PriceRule &salePriceRule, QStringView link);

struct SkuTexts final
{
    // Column 销售属性组合: entries "price:quantity::pid:vid;pid:vid;" without separators.
    QString SkuText;
    // The smallest entry price after the sale-price rule as currency text; empty when the rule did not run or the
    // page had no combinations.
    QString SkuMinPrice;
    std::optional<Currency> minPrice; // the same as a value
    QString error; // a sale-quantity rule that failed ("Division by zero"); the product attempt fails with it
    bool ok() const { return error.isEmpty(); }
};

// The sale-attribute combinations of a product page with the sale-price rule (when saleRuleApplies) and the
// sale-quantity rule (when it applies to the link) applied to every entry, colour pairs moved first.
// Throws PatternError when the page defeats the matcher's limits.
SkuTexts BuildSkuTexts(QStringView pageText, QStringView link, bool saleRuleApplies, const PriceRule &salePriceRule,
                       const QuantityRule &saleNumberRule);

// Column 销售属性别名: "pid:vid:name" for every sale value of the page, separated by ";".
// Throws PatternError when the page defeats the matcher's limits.
QString BuildSkuAliases(QStringView pageText);

} // namespace rs
