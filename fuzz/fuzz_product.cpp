// A product page and its description answer, read the way a product worker reads them: page, offer number, title,
// category, times, location, price and quantity rules, invoice and warranty, description, sale attributes; then
// the save-file line made from the record. The input is the page (GBK), a NUL byte, and the description answer.

#include "fetched.h"
#include "fuzzsupport.h"

#include "product/parser/productparser.h"
#include "product/savefile/productrow.h"

#include <QStringList>

using namespace rs;
using namespace rs::fuzz;
using namespace Qt::StringLiterals;

namespace {

const QString ProductLink = u"http://detail.1688.com/offer/1001.html"_s;

// Answers the product link with the page and every other address (the description service) with the
// description answer.
class InputWorker final : public ProductWorkerPort
{
public:
    InputWorker(QByteArrayView page, QByteArrayView description) : m_page(page), m_description(description) {}

    FetchResult FetchPage(const QString &address, int) override
    {
        FetchResult result;
        result.ok = true;
        result.status = 200;
        result.contentType = "text/html; charset=gbk";
        result.body = (address == ProductLink ? m_page : m_description).toByteArray();
        return result;
    }
    void ReportStage(ProductStage) override {}

private:
    QByteArrayView m_page;
    QByteArrayView m_description;
};

ProductRunOptions plainOptions()
{
    return makeProductRunOptions(nullptr, [](SettingsList) { return QStringList(); });
}

// Every option whose work depends on the page: sale attributes with rules, the retail price, rules on prices and
// quantities, the description clean-ups.
ProductRunOptions pageOptions()
{
    ProductRunOptions options = plainOptions();
    options.saleAttributes = true;
    options.base.BasePrice = true;
    options.price = {int(RuleOperation::Multiply), int(PriceRounding::HalfUp), Currency::fromUnits(13000), 0, {}};
    options.salePrice = {int(RuleOperation::Add), int(PriceRounding::Keep), Currency::fromUnits(50000), 0, {}};
    options.number = {int(RuleOperation::Multiply), 3, 0, {}};
    options.saleNumber = {int(RuleOperation::Divide), 2, 0, {}};
    options.deleteImageLinks = true;
    options.deleteFlashLinks = true;
    return options;
}

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

void checkRow(const ProductRecord &record, const ProductRunOptions &options, SaveFileLayout layout)
{
    const ProductRowOptions rowOptions = ProductRowOptions::fromSettings(layout == SaveFileLayout::V5 ? 0 : 1,
                                                                         options.userDefine, options.saleAttributes);
    const QString row = FormatProductRow(record, rowOptions);
    check(row.endsWith(u"\t\r\n"_s), "a product line ends with a tab, CR and LF", row);
    const QStringView body = QStringView(row).chopped(2);
    check(!body.contains(u'\r') && !body.contains(u'\n'), "a product line holds no other line break", row);
    check(body.count(u'\t') == headerColumnCount(rowOptions.layout), "a product line has the layout's columns", row);
}

void parse(QByteArrayView page, QByteArrayView description, const ProductRunOptions &options)
{
    InputWorker worker(page, description);
    QString currentTitle = u"列表标题"_s;
    QStringList scratch;
    ProductAttempt attempt{worker, options, currentTitle, scratch, 1, QString()};
    ProductSteps steps;
    ProductRecord record;
    record.Link = ProductLink;
    record.ListTitle = currentTitle;
    const ParseOutcome outcome = ParseProduct(attempt, steps, record);
    if (!outcome.Ok) {
        check(!outcome.ErrorText.isEmpty(), "a failed attempt says why");
        return;
    }
    check(allDigits(record.OfferId), "the offer number is digits", record.OfferId);
    check(!record.Description.contains(u'\t'), "the description holds no tab", record.Description);
    check(!record.Title.contains(u'\t') && !record.Title.contains(u'\n') && !record.Title.contains(u'\r'),
          "the title is one line without tabs", record.Title);
    if (!record.PriceText.isEmpty() && record.PriceValue != Currency())
        check(Currency::parse(record.PriceText).has_value(), "a price the rules computed reads back", record.PriceText);
    checkRow(record, options, SaveFileLayout::V4);
    checkRow(record, options, SaveFileLayout::V5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ProductRunOptions plain = plainOptions();
    static const ProductRunOptions rich = pageOptions();
    const QList<QByteArrayView> parts = splitParts(inputBytes(data, size), 2);
    parse(parts[0], parts[1], plain);
    parse(parts[0], parts[1], rich);
    return 0;
}
