/*
 * Turns one product page into a filled ProductRecord. ParseProduct wraps parseProduct, which
 * downloads the page, wraps it once in a CheckedText and runs the read steps in a fixed order,
 * returning the first outcome that is not Ok. Later steps depend on fields set by earlier ones:
 * the title is the fallback description, PageText feeds the time, SKU and sale-rule reads, and the
 * saleRule flag is computed once for both price and sale attributes. The anonymous-namespace
 * patterns are function statics, and the record is the only per-call state the steps share.
 * splitLocation and readProductTime are the two text helpers the header documents.
 */
#include "product/parser/productparser.h"

#include "foundation/text/cleantext.h"
#include "foundation/text/pattern.h"
#include "foundation/text/replaceall.h"
#include "foundation/text/trim.h"

#include <QDir>
#include <QScopeGuard>
#include <QTimeZone>

#include <exception>

using namespace Qt::StringLiterals;

namespace rs {

namespace {

// The page's patterns, compiled once for the life of the process and shared by all workers.
const Pattern &offerIdPattern()
{
    static const Pattern &p = Pattern::cached(u"'offerid':'(\\d+)'");
    return p;
}
const Pattern &sellerPattern()
{
    static const Pattern &p = Pattern::cached(u"\"uid\":\"(.*?)\"");
    return p;
}
const Pattern &titlePattern()
{
    static const Pattern &p = Pattern::cached(u"id=\"title\" value=\"(.*?)\"");
    return p;
}
const Pattern &categoryPattern()
{
    static const Pattern &p = Pattern::cached(u"'catid':'(\\d+)'");
    return p;
}
const Pattern &locationPattern()
{
    static const Pattern &p = Pattern::cached(u"<span class=\"de-line-l\">发货地.*?de-line-r\">(.*?)<");
    return p;
}
const Pattern &retailPricePattern()
{
    static const Pattern &p = Pattern::cached(u"建议零售价.*?de-line-r\">(.+?)元");
    return p;
}
const Pattern &wholesalePricePattern()
{
    static const Pattern &p = Pattern::cached(u"\"de-pnum\">(.*?)<");
    return p;
}
const Pattern &invoicePattern()
{
    static const Pattern &p = Pattern::cached(u"<span>发票:</span>(.*?)</li>");
    return p;
}
const Pattern &warrantyPattern()
{
    static const Pattern &p = Pattern::cached(u"<span>保修:</span>(.*?)</li>");
    return p;
}
const Pattern &anyOfferIdPattern()
{
    // Unlike offerIdPattern, this takes any text between the quotes, not only digits; it is the
    // first source the description step tries.
    static const Pattern &p = Pattern::cached(u"'offerid':'(.*?)'");
    return p;
}
const Pattern &addressOfferIdPattern()
{
    static const Pattern &p = Pattern::cached(u"offerId=(\\d+)");
    return p;
}
const Pattern &descriptionUrlPattern()
{
    static const Pattern &p = Pattern::cached(u"data-url=\"(.*?)\"");
    return p;
}
const Pattern &descriptionPattern()
{
    static const Pattern &p = Pattern::cached(u"offerDesc\":\"(.*?)\",\"success");
    return p;
}
const Pattern &imageLinkPattern()
{
    // Captures only the href attribute, so the replacement in editDescription removes the
    // attribute and leaves the element around it.
    static const Pattern &p = Pattern::cached(u"(href=\".*?\")");
    return p;
}
const Pattern &flashPattern()
{
    // Non-greedy, so each embed element is cut from its opening tag to the nearest closing tag,
    // with its content.
    static const Pattern &p = Pattern::cached(u"(<embed.*?>.*?</embed>)");
    return p;
}

// The downloaded description without CR, LF and backslashes.
QString withoutBreaksAndBackslashes(QStringView text)
{
    // The output is never longer than the input, so it is allocated at full size, written through
    // a pointer and truncated; e.g. "a\r\nb\\c" (6 chars) becomes "abc" and is cut to 3.
    QString out(text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n' && c != u'\\')
            *to++ = c;
    }
    out.truncate(to - out.constData());
    return out;
}

// The description as the save file quotes it: every " doubled, tabs removed.
QString quotedForRow(QStringView text)
{
    // Worst case every character is a quote, hence twice the size; e.g. `say "hi"` plus a tab
    // becomes `say ""hi""`.
    QString out(2 * text.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const QChar c : text) {
        if (c == u'\t')
            continue;
        *to++ = c;
        if (c == u'"')
            *to++ = c;
    }
    out.truncate(to - out.constData());
    return out;
}

bool anySelected(const std::array<bool, 6> &sel)
{
    // An all-false array means no size was chosen, and downloadPictures then skips that picture
    // kind.
    for (const bool on : sel) {
        if (on)
            return true;
    }
    return false;
}

// The time filters of the options, with those whose product time is not known turned off: a product passes a
// filter on a time its page does not show.
UserDefineOptions filtersOnKnownTimes(const UserDefineOptions &options, const ProductTimes &times)
{
    // Works on a copy so the run options shared by all workers stay unchanged; only op1 of an
    // unknown time is reset.
    UserDefineOptions known = options;
    if (!times.PublishTime.isValid())
        known.Createtime.op1 = 0;
    if (!times.ListTime.isValid())
        known.listtime.op1 = 0;
    if (!times.ModifyTime.isValid())
        known.modified.op1 = 0;
    if (!times.DelistTime.isValid())
        known.Delisttime.op1 = 0;
    return known;
}

bool anyTimeFilter(const UserDefineOptions &options)
{
    // Lets checkTimes skip reading the four times when no filter is active.
    return isTimeFilterActive(options.Createtime) || isTimeFilterActive(options.listtime) ||
           isTimeFilterActive(options.modified) || isTimeFilterActive(options.Delisttime);
}

QString fetchReason(const FetchResult &result)
{
    // An ok result gives an empty reason whatever its errorText holds.
    return result.ok ? QString() : result.errorText;
}

// The description text of the product's description service: an empty answer stands for no description of its
// own; a page without an offer number gives "加载中...".
ParseOutcome fetchDescription(ProductAttempt &attempt, const CheckedText &checkedPage, QString &text)
{
    // The offer number comes from the page data first, then from the first offerId= in an address;
    // with neither, no download is tried and the placeholder text counts as success.
    QString offerNumber = RegexCollect(checkedPage, anyOfferIdPattern(), u"$1");
    if (offerNumber.isEmpty())
        offerNumber = RegexCollect(checkedPage, addressOfferIdPattern(), u"$1", CollectOption::FirstOnly);
    if (offerNumber.isEmpty()) {
        text = u"加载中..."_s;
        return ParseOutcome::success();
    }
    const QString service = RegexCollect(checkedPage, descriptionUrlPattern(), u"$1");
    // Without the service's address on the page there is nothing to download from.
    const QString address = service.isEmpty() ? QString() : service + u"?offerId="_s + offerNumber + u"&callback=rnd"_s;
    // With no address, answer keeps its default state and the failure text says "未找到" in place of
    // a link.
    FetchResult answer;
    if (!address.isEmpty())
        answer = attempt.worker.FetchPage(address, 0);
    if (!answer.ok) {
        attempt.scratch.clear();
        return ParseOutcome::failure(u"下载产品描述失败: "_s + fetchReason(answer) + u"\r\n 失败链接："_s +
                                     (address.isEmpty() ? u"未找到"_s : address));
    }
    // The raw answer; downloadedDescription narrows it to the offerDesc value.
    text = answer.text();
    return ParseOutcome::success();
}

// Clean-up and the description features, in order, on the extracted description.
ParseOutcome editDescription(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record, QString &text)
{
    const ProductRunOptions &options = attempt.options;
    // Each step edits text in place and the first failing one ends the chain, so
    // record.Description is never assigned from a half-edited text.
    if (!text.isEmpty()) {
        if (ParseOutcome step = steps.DeleteCustomImages(attempt, record, text); !step.Ok)
            return step;
    }
    if (options.deleteImageLinks)
        text = imageLinkPattern().replace(text, {}, false);
    if (options.deleteFlashLinks)
        text = flashPattern().replace(text, {}, false);
    // Unlike the other steps, chat-link removal runs on an empty text too.
    if (options.deleteWangLinks) {
        if (ParseOutcome step = steps.RemoveChatLinks(attempt, record, text); !step.Ok)
            return step;
    }
    if (!text.isEmpty()) {
        // Runs only after the link and embed removals, so it sees the text they left.
        if (ParseOutcome step = steps.DownloadDescriptionImages(attempt, record, text); !step.Ok)
            return step;
    }
    if (!text.isEmpty()) {
        if (ParseOutcome step = steps.EditDescription(attempt, record, text); !step.Ok)
            return step;
    }
    return ParseOutcome::success();
}

// The description steps for UserDetail 0: download, extraction, clean-up and the description features. checkedPage
// is the product page as the parse checked it.
ParseOutcome downloadedDescription(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record,
                                   const CheckedText &checkedPage)
{
    // DescriptionDone is reported only when every step below succeeded.
    attempt.worker.ReportStage(ProductStage::DescriptionStart);
    QString text;
    if (ParseOutcome fetched = fetchDescription(attempt, checkedPage, text); !fetched.Ok)
        return fetched;
    // An empty answer means the product has no description of its own: the title stands in for it.
    if (text.isEmpty()) {
        record.Description = record.Title;
        return ParseOutcome::success();
    }
    // Takes the text between offerDesc":" and the first ","success, then drops escape backslashes;
    // e.g. `{"offerDesc":"<p>a\"b<\/p>","success":true}` gives `<p>a"b</p>`.
    text = withoutBreaksAndBackslashes(RegexCollect(text, descriptionPattern(), u"$1"));
    if (ParseOutcome edited = editDescription(attempt, steps, record, text); !edited.Ok)
        return edited;
    // Quotes are doubled only after all editing, so the steps see single quotes and doubling
    // happens once.
    record.Description = quotedForRow(text);
    attempt.worker.ReportStage(ProductStage::DescriptionDone);
    return ParseOutcome::success();
}

ParseOutcome fetchProductPage(ProductAttempt &attempt, ProductRecord &record)
{
    const FetchResult page = attempt.worker.FetchPage(record.Link, 0);
    if (page.ok)
        record.PageText = page.text();
    // An ok fetch that returns an empty page is also a failure, and its reason is empty, so the
    // plain message is used.
    if (!page.ok || record.PageText.isEmpty()) {
        const QString reason = fetchReason(page);
        return ParseOutcome::failure(reason.isEmpty() ? u"下载失败！"_s : u"下载失败！原因："_s + reason);
    }
    return ParseOutcome::success();
}

// Offer id, seller and title; the start line follows the title when the link had none.
ParseOutcome readOfferAndTitle(ProductAttempt &attempt, ProductRecord &record, const CheckedText &checkedPage,
                               bool untitled)
{
    record.OfferId = RegexCollect(checkedPage, offerIdPattern(), u"$1");
    // Without an offer id the product is treated as gone; this failure still allows a retry.
    if (record.OfferId.isEmpty())
        return ParseOutcome::failure(u"很抱歉，当前下载的产品不存在，可能已下架或者被转移！"_s);
    record.SellerName = RegexCollect(checkedPage, sellerPattern(), u"$1", CollectOption::FirstOnly);
    const QString pageTitle = RegexCollect(checkedPage, titlePattern(), u"$1", CollectOption::FirstOnly);
    // CleanText runs only on a found title; an absent one leaves Title empty.
    record.Title = pageTitle.isEmpty() ? QString() : CleanText(pageTitle, CleanMode::OutputForm);
    // Later steps and reports use the real title from here on.
    attempt.currentTitle = record.Title;
    record.RowTitle = productRowTitle(record.Title, attempt.options.renameBabyTitle);
    // parseProduct reported StartUntitled before the title was known; Start is reported now that
    // it is.
    if (untitled)
        attempt.worker.ReportStage(ProductStage::Start);
    return ParseOutcome::success();
}

// The time filters; the times are read only for them. A product that a filter skips is not tried again.
ParseOutcome checkTimes(const ProductRunOptions &options, ProductRecord &record)
{
    if (!anyTimeFilter(options.userDefine))
        return ParseOutcome::success();
    // Times are filled only here, so without an active filter record.Times stays default.
    record.Times = readProductTimes(record.PageText);
    const UserDefineOptions known = filtersOnKnownTimes(options.userDefine, record.Times);
    // Filters are checked against the time of this call; a skip is returned with retry off so the
    // product is not claimed again.
    if (const auto skip = CheckTimeFilters(known, record.Times, QDateTime::currentDateTime()))
        return ParseOutcome::failure(*skip, false);
    return ParseOutcome::success();
}

void readLocation(const ProductRunOptions &options, ProductRecord &record, const CheckedText &checkedPage)
{
    // A custom location in the options replaces whatever the page shows.
    if (const auto fixed = customLocation(options.userDefine)) {
        record.Province = fixed->Province;
        record.City = fixed->City;
    } else {
        PageLocation location = splitLocation(RegexCollect(checkedPage, locationPattern(), u"$1"));
        record.Province = std::move(location.Province);
        record.City = std::move(location.City);
    }
}

ParseOutcome readPriceAndQuantity(const ProductRunOptions &options, ProductRecord &record,
                                  const CheckedText &checkedPage, bool saleRule)
{
    QString pagePrice;
    // The retail price is read only with BasePrice on; an empty result falls back to the first
    // wholesale price.
    if (options.base.BasePrice)
        pagePrice = trimBlanks(RegexCollect(checkedPage, retailPricePattern(), u"$1")).toString();
    if (pagePrice.isEmpty())
        pagePrice = RegexCollect(checkedPage, wholesalePricePattern(), u"$1", CollectOption::FirstOnly);
    ProductPrice price = computeProductPrice(pagePrice, record.Link, saleRule, options.salePrice, options.price);
    // A rule error is returned as unexpected, so the worker also shows it in a box.
    if (!price.ok())
        return ParseOutcome::unexpected(price.error);
    record.PriceText = std::move(price.PriceText);
    record.PriceValue = price.PriceValue;

    ProductQuantity quantity = computeProductQuantity(options.base.BaseNumber, options.number, record.Link);
    if (!quantity.ok())
        return ParseOutcome::unexpected(quantity.error);
    record.Quantity = std::move(quantity.Quantity);
    return ParseOutcome::success();
}

void readInvoiceAndWarranty(const ProductRunOptions &options, ProductRecord &record, const CheckedText &checkedPage)
{
    const auto fromPage = [&checkedPage](int choice, const Pattern &pattern) {
        // Choices 1 and 2 decide the flag without the page, so the page is not searched; any other
        // choice passes the page text to customYesNoFlag.
        return choice == 1 || choice == 2 ? QString() : RegexCollect(checkedPage, pattern, u"$1");
    };
    record.Invoice =
        customYesNoFlag(options.userDefine.UDinvoice, fromPage(options.userDefine.UDinvoice, invoicePattern()));
    record.Warranty =
        customYesNoFlag(options.userDefine.UDguarantee, fromPage(options.userDefine.UDguarantee, warrantyPattern()));
}

ParseOutcome fillDescription(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record,
                             const CheckedText &checkedPage)
{
    switch (descriptionSource(attempt.options.userDefine)) {
    case DescriptionSource::Link:
        record.Description = record.Link;
        break;
    case DescriptionSource::Empty:
        record.Description.clear();
        break;
    case DescriptionSource::Downloaded:
        // Only the downloaded source can fail, so its outcome is returned directly.
        return downloadedDescription(attempt, steps, record, checkedPage);
    }
    return ParseOutcome::success();
}

ParseOutcome downloadPictures(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record)
{
    const ProductRunOptions &options = attempt.options;
    // Main pictures are fetched for modes 0 and 1 with at least one size chosen; they replace
    // NewImages, and sale pictures below are appended, so main must run first.
    if ((options.downloadImageMode == 0 || options.downloadImageMode == 1) && anySelected(options.mainImageSizes)) {
        ImageStepResult images = steps.DownloadImages(attempt, record, ImageKind::Main);
        if (!images.outcome.Ok)
            return std::move(images.outcome);
        record.NewImages = std::move(images.newImages);
        if (images.saved)
            attempt.worker.ReportStage(ProductStage::MainImagesDone);
    }
    if (options.saleAttributes && downloadsSalePictures(options.sale) && anySelected(options.saleImageSizes)) {
        ImageStepResult images = steps.DownloadImages(attempt, record, ImageKind::Sale);
        if (!images.outcome.Ok)
            return std::move(images.outcome);
        record.NewImages += images.newImages;
        if (images.saved)
            attempt.worker.ReportStage(ProductStage::SaleImagesDone);
    }
    return ParseOutcome::success();
}

ParseOutcome readSaleAttributes(const ProductRunOptions &options, ProductRecord &record, bool saleRule)
{
    if (!options.saleAttributes)
        return ParseOutcome::success();
    SkuTexts sku = BuildSkuTexts(record.PageText, record.Link, saleRule, options.salePrice, options.saleNumber);
    if (!sku.ok())
        return ParseOutcome::unexpected(sku.error);
    record.SkuText = std::move(sku.SkuText);
    record.SkuMinPrice = std::move(sku.SkuMinPrice);
    // A SKU minimum replaces the price column text; PriceValue keeps the price from
    // readPriceAndQuantity.
    if (!record.SkuMinPrice.isEmpty())
        record.PriceText = record.SkuMinPrice;
    record.SkuAliases = BuildSkuAliases(record.PageText);
    return ParseOutcome::success();
}

ParseOutcome parseProduct(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record)
{
    const ProductRunOptions &options = attempt.options;
    // A link added without a title carries the placeholder, which readOfferAndTitle replaces.
    const bool untitled = attempt.currentTitle == PlaceholderTitle;
    attempt.worker.ReportStage(untitled ? ProductStage::StartUntitled : ProductStage::Start);

    if (ParseOutcome fetched = fetchProductPage(attempt, record); !fetched.Ok)
        return fetched;
    // The page is checked once for what the pattern engine must not see, not once per pattern.
    const CheckedText checkedPage(record.PageText);
    if (ParseOutcome read = readOfferAndTitle(attempt, record, checkedPage, untitled); !read.Ok)
        return read;

    record.AliCategoryId = RegexCollect(checkedPage, categoryPattern(), u"$1");
    if (options.convertAttributes) {
        ParseOutcome converted = steps.ConvertAttributes(attempt, record);
        // The scratch is cleared after conversion whether it succeeded or not.
        attempt.scratch.clear();
        if (!converted.Ok)
            return converted;
    }
    if (ParseOutcome passed = checkTimes(options, record); !passed.Ok)
        return passed;
    readLocation(options, record, checkedPage);
    // Computed once so the price step and the sale-attribute step follow the same decision.
    const bool saleRule = SaleRuleApplies(options.saleAttributes, record.PageText, options.salePrice, record.Link);
    if (ParseOutcome priced = readPriceAndQuantity(options, record, checkedPage, saleRule); !priced.Ok)
        return priced;
    readInvoiceAndWarranty(options, record, checkedPage);

    // The description step may make the product's picture folder; however the attempt ends, an empty one goes
    // (rmdir removes only an empty folder).
    const auto removeEmptyPictureFolder = qScopeGuard([&record] {
        // The guard fires only when parseProduct returns, after downloadPictures too, so the
        // folder stays while the picture steps may still use it.
        if (!record.DescImageFolder.isEmpty())
            QDir().rmdir(record.DescImageFolder);
    });
    if (ParseOutcome described = fillDescription(attempt, steps, record, checkedPage); !described.Ok)
        return described;
    if (ParseOutcome pictures = downloadPictures(attempt, steps, record); !pictures.Ok)
        return pictures;
    return readSaleAttributes(options, record, saleRule);
}

} // namespace

ParseOutcome ParseProduct(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record)
{
    // PatternError is reported with its own message(); any other std::exception with what() read
    // as UTF-8; exceptions of other types are not caught here.
    try {
        return parseProduct(attempt, steps, record);
    } catch (const PatternError &error) {
        return ParseOutcome::unexpected(error.message());
    } catch (const std::exception &error) {
        return ParseOutcome::unexpected(QString::fromUtf8(error.what()));
    }
}

PageLocation splitLocation(QStringView locationText)
{
    // Removes every "市", wherever it stands.
    const QString text = ReplaceAll(locationText, u"市", u"");
    // Covers empty text too, which gives both fields empty; e.g. "北京市" becomes "北京" (2
    // characters), used as province and city.
    if (text.size() < 3)
        return {text, text};
    // e.g. "广东 深圳市 宝安" becomes "广东 深圳 宝安": province "广东", rest "深圳 宝安", cut at its blank to city
    // "深圳"; "浙江杭州" has no blank and is all city.
    const qsizetype blank = text.indexOf(u' ');
    PageLocation location;
    QStringView city;
    if (blank < 0) {
        city = trimBlanks(text);
    } else {
        location.Province = trimBlanks(QStringView(text).first(blank)).toString();
        city = trimBlanks(QStringView(text).sliced(blank + 1));
    }
    if (const qsizetype cut = city.indexOf(u' '); cut >= 0)
        city = trimBlanks(city.first(cut));
    location.City = city.toString();
    return location;
}

QDateTime readProductTime(QStringView text)
{
    const QStringView trimmed = trimBlanks(text);
    if (trimmed.isEmpty())
        return {};
    bool digits = true;
    for (const QChar c : trimmed) {
        // isDigit also accepts non-ASCII digits; the bound on '9' keeps only ASCII 0-9.
        if (!c.isDigit() || c.unicode() > u'9') {
            digits = false;
            break;
        }
    }
    if (digits) {
        bool ok = false;
        const qint64 milliseconds = trimmed.toLongLong(&ok);
        // Only 12 or 13 digits are taken as milliseconds; ok is false when the number overflows
        // qint64.
        if (!ok || trimmed.size() < 12 || trimmed.size() > 13)
            return {};
        return QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
    }
    QString normal = trimmed.toString();
    // "/" becomes "-", so yyyy/MM/dd text matches the same formats.
    normal.replace(u'/', u'-');
    // Each format must match the whole text; the first valid result is returned, otherwise the
    // time stays null.
    for (const QStringView format : {u"yyyy-MM-dd HH:mm:ss", u"yyyy-MM-dd HH:mm", u"yyyy-MM-dd"}) {
        const QDateTime time = QDateTime::fromString(normal, format);
        if (time.isValid())
            return time;
    }
    return {};
}

ProductTimes readProductTimes(QStringView pageText)
{
    static const Pattern &publish = Pattern::cached(u"'publishTime':'(.*?)'");
    static const Pattern &listing = Pattern::cached(u"'listTime':'(.*?)'");
    static const Pattern &modify = Pattern::cached(u"'modifyTime':'(.*?)'");
    static const Pattern &delist = Pattern::cached(u"'delistTime':'(.*?)'");
    // Takes raw page text, so it builds its own CheckedText and does not reuse the caller's.
    const CheckedText checkedPage(pageText);
    const auto read = [&checkedPage](const Pattern &pattern) {
        const auto match = pattern.match(checkedPage);
        // A missing key gives a null time, which filtersOnKnownTimes then treats as unknown.
        return match ? readProductTime(match->captured(1)) : QDateTime();
    };
    return {read(publish), read(listing), read(modify), read(delist)};
}

} // namespace rs
