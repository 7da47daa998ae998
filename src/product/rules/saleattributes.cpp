/*
 * Pulls the sale-attribute combinations out of a product page's script block and rewrites them
 * into the save file's combination and alias columns. BuildSkuTexts turns each combination into an
 * entry "price:quantity::pairs". It then runs up to three passes over the text: sale prices, sale
 * quantities and colour-first ordering. Each pass splits the previous pass's output into entries
 * again and joins the rewritten entries without separators. The smallest price is read from the
 * text as it stood right after the price pass. SaleRuleApplies decides whether that pass runs, and
 * BuildSkuAliases reads the page on its own.
 */
#include "product/rules/saleattributes.h"

#include "foundation/text/pattern.h"
#include "foundation/text/trim.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The page's block of combination data.
constexpr QStringView BlockPattern = u"valItemInfo(.*?)</script>";
// Per combination: its pairs, then its price and its stock.
constexpr QStringView CombinationPattern = uR"re(((\d+:\d+;)+).*?price.*?(-?\d+(\.\d+)?).*?stock.*?(-?\d+(\.\d+)?))re";
// One entry "price:quantity:code:pid:vid;...".
constexpr QStringView EntryPattern = uR"re((\d+(\.\d+)?:\d+:.*?:(\d+:\d+;)+))re";
// Group 1 is the entry's leading price, with its decimals.
constexpr QStringView EntryPricePattern = uR"re((\d+(\.\d+)?):\d+:.*?:(\d+:\d+;)+)re";
// Anchored at the start, so only the entry's price is replaced and never digits inside the pairs.
constexpr QStringView LeadingPricePattern = uR"re(^\d+(\.\d+)?)re";
// Group 2 is the quantity, the number after the price's colon.
constexpr QStringView EntryQuantityPattern = uR"re(\d+(\.\d+)?:(\d+):.*?:(\d+:\d+;)+)re";
// Group 1 is the price with its colon and group 3 is everything after the quantity, so a
// replacement "$1…$3" rewrites only the quantity.
constexpr QStringView QuantityReplacePattern = uR"re((\d+(\.\d+)?:)\d+(:.*?:(\d+:\d+;)+))re";
// The property ids of the pairs after the first.
constexpr QStringView LaterPropertiesPattern = uR"re(;(\d+):\d+)re";
// Groups 1 and 2 are the first two pid:vid pairs with their semicolons; the replacement ":$2$1"
// swaps them.
constexpr QStringView FirstTwoPairsPattern = uR"re(:(\d+:\d+;)(\d+:\d+;))re";
constexpr QStringView SaleValuePattern = uR"re(data-value="(\d+:\d+)")re";
// The lazy gap takes the nearest span after each data-value, so every value is named by the first
// span that follows it.
constexpr QStringView AliasPattern = uR"re(data-value="(\d+:\d+)".*?<span>(.*?)</span>)re";

// Gives one list item per entry found, which is how every pass below walks the entries.
QStringList entriesOf(QStringView skuText)
{
    return RegexCollectLines(skuText, Pattern::cached(EntryPattern), u"$1");
}

} // namespace

bool downloadsSalePictures(const SaleOptions &options)
{
    return options.SaleImageMode == 0;
}

bool SaleRuleApplies(bool isSalePros, QStringView pageText, const PriceRule &salePriceRule, QStringView link)
{
    // The cheap flag and the link rule are checked first, so the page is only scanned when both
    // hold.
    return isSalePros && RuleApplies(salePriceRule, link) && Pattern::cached(SaleValuePattern).test(pageText);
}

SkuTexts BuildSkuTexts(QStringView pageText, QStringView link, bool saleRuleApplies, const PriceRule &salePriceRule,
                       const QuantityRule &saleNumberRule)
{
    SkuTexts out;
    // Takes the text between "valItemInfo" and the nearest following </script>.
    const QString block = RegexCollect(pageText, Pattern::cached(BlockPattern), u"$1");
    // Builds "$3:$5::$1", which is price, stock, an empty field, then the pairs. For example,
    // pairs "1627207:28341;20509:28315;" with price 99.00 and stock 5 become
    // "99.00:5::1627207:28341;20509:28315;".
    QString sku = RegexCollect(block, Pattern::cached(CombinationPattern), u"$3:$5::$1");

    // Sale prices. The text as it stands after this step also gives the smallest price.
    QString priced;
    if (saleRuleApplies) {
        for (const QString &line : entriesOf(sku)) {
            QString entry = trimBlanks(line).toString();
            const QString price = RegexCollect(entry, Pattern::cached(EntryPricePattern), u"$1");
            // An entry whose price does not parse is kept as it is.
            if (const std::optional<Currency> value = Currency::parse(price)) {
                const Result<Currency> changed = ApplyPriceRule(salePriceRule, *value);
                if (!changed) {
                    out.error = changed.error();
                    // A failing price rule ends the build at once with only error set; SkuText and
                    // the minimum stay empty.
                    return out;
                }
                entry = Pattern::cached(LeadingPricePattern).replace(entry, changed.value().toString(), false);
            }
            priced += entry;
        }
        // The quantity and ordering passes read this text, and the minimum below reads `priced`
        // itself.
        sku = priced;
    }

    // Sale quantities.
    if (RuleApplies(saleNumberRule, link)) {
        QString counted;
        for (const QString &line : entriesOf(sku)) {
            QString entry = trimBlanks(line).toString();
            const QString quantityText = RegexCollect(entry, Pattern::cached(EntryQuantityPattern), u"$2");
            // An entry whose quantity does not parse is kept as it is.
            if (const std::optional<qint32> quantity = parseQuantity(quantityText)) {
                const Result<qint32> changed = ApplyQuantityRule(saleNumberRule, *quantity);
                if (!changed) {
                    out.error = changed.error();
                    return out;
                }
                // The backslash keeps the new quantity's first digit from joining the group number.
                const QString tmpl = u"$1\\"_s + QString::number(changed.value()) + u"$3"_s;
                entry = Pattern::cached(QuantityReplacePattern).replace(entry, tmpl, true);
            }
            counted += entry;
        }
        sku = counted;
    }

    // Colour first: an entry whose only later pair is the colour pair gets its first two pairs swapped.
    QString ordered;
    for (const QString &line : entriesOf(sku)) {
        QString entry = trimBlanks(line).toString();
        // For example, "…::20509:28315;1627207:28341;" becomes "…::1627207:28341;20509:28315;".
        if (RegexCollect(entry, Pattern::cached(LaterPropertiesPattern), u"$1") == ColourPropertyId)
            entry = Pattern::cached(FirstTwoPairsPattern).replace(entry, u":$2$1", true);
        ordered += entry;
    }
    out.SkuText = ordered;

    if (saleRuleApplies) {
        // The prices come from `priced`, so they are after the price rule and before any quantity
        // change; prices that do not parse are ignored.
        const QStringList prices = RegexCollectLines(priced, Pattern::cached(EntryPricePattern), u"$1");
        for (const QString &line : prices) {
            const std::optional<Currency> value = Currency::parse(line);
            if (value && (!out.minPrice || *value < *out.minPrice))
                out.minPrice = value;
        }
        // If no price parsed, both minimum fields stay empty.
        if (out.minPrice)
            out.SkuMinPrice = out.minPrice->toString();
    }
    return out;
}

QString BuildSkuAliases(QStringView pageText)
{
    // Every alias is written with a trailing ";", so chopping one character drops only the last
    // separator.
    QString aliases = RegexCollect(pageText, Pattern::cached(AliasPattern), u"$1:$2;");
    if (!aliases.isEmpty())
        aliases.chop(1);
    return aliases;
}

} // namespace rs
