// The sale-attribute texts of a product page: whether the sale-price rule applies, the combinations with the
// sale-price and sale-quantity rules, and the aliases. The first input byte chooses the rules' operations (price
// operation, rounding, quantity operation); the rest is the page as the site sends it (GBK).

#include "fetched.h"
#include "fuzzsupport.h"

#include "foundation/text/pattern.h"
#include "product/rules/saleattributes.h"

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

const QString Link = u"http://detail.1688.com/offer/1001.html"_s;

// The combination column is written without quotes: prices, quantities and pid:vid pairs only.
bool onlySkuCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u':' || c == u';' || c == u'-'))
            return false;
    }
    return true;
}

void build(QStringView page, unsigned bits, Currency priceValue, qint32 numberValue)
{
    const PriceRule salePrice{int(bits % 6), int((bits / 6) % 4), priceValue, 0, {}};
    const QuantityRule saleNumber{int((bits / 24) % 6), numberValue, 0, {}};
    try {
        const bool applies = SaleRuleApplies(true, page, salePrice, Link);
        check(!SaleRuleApplies(false, page, salePrice, Link), "without sale attributes no sale rule applies");
        const SkuTexts sku = BuildSkuTexts(page, Link, applies, salePrice, saleNumber);
        if (!sku.ok())
            return;
        check(onlySkuCharacters(sku.SkuText), "the combination text holds numbers and pairs only", sku.SkuText);
        check(sku.SkuMinPrice.isEmpty() == !sku.minPrice.has_value(), "the smallest price is given as text and value");
        if (sku.minPrice) {
            check(Currency::parse(sku.SkuMinPrice) == sku.minPrice, "the smallest price reads back as its value",
                  sku.SkuMinPrice);
        }
        (void)BuildSkuAliases(page);
    } catch (const PatternError &) {
        // A page that defeats the matcher's limits fails the product with the pattern's message.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OptionByte input = takeOptionByte(inputBytes(data, size));
    const QString page = fetchedText(input.rest);
    build(page, input.bits, Currency::fromUnits(13000), 3);
    build(page, input.bits, Currency(), 0);
    return 0;
}
