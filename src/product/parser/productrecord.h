#pragma once

#include "product/rules/currency.h"
#include "product/rules/timefilters.h"

#include <QString>
#include <QtGlobal>

#include <utility>

namespace rs {

// One product as one attempt reads it. The worker fills Link, ListTitle and RowId from its claim; ParseProduct
// fills the rest; the save-file row is formatted from the finished record. Owned by the worker and discarded after
// its row has been handed on.
struct ProductRecord final
{
    // From the claim.
    QString Link;      // product address as stored with the link
    QString ListTitle; // title stored with the link; "待定" when the link was added without one
    qint64 RowId = 0;  // id of the link's row in the product list

    QString PageText;   // the product page
    QString OfferId;    // offer number (digits)
    QString SellerName; // member name of the seller
    QString Title;      // cleaned title (quotes doubled, white space single blanks); empty when the page has none
    QString RowTitle;   // the title column: Title after the product-title replacements (Title itself when off)

    QString AliCategoryId;    // Alibaba category id
    QString TaobaoCategoryId; // Taobao category id; empty without attribute conversion
    QString PropertyText;     // Taobao property text; empty without attribute conversion
    QString InputPropIds;     // Taobao user-input property ids; empty without attribute conversion
    QString InputPropPairs;   // Taobao user-input name-value pairs; empty without attribute conversion

    // PublishTime, ListTime, ModifyTime, DelistTime: the times the time filters compare. A time the page does
    // not show stays invalid (null), and a filter on an unknown time lets the product pass.
    ProductTimes Times;

    QString Province; // location of the goods
    QString City;

    Currency PriceValue; // price after the price rules; 0 when the page gives no price
    QString PriceText;   // the price column as read or as the rule left it
    QString Quantity;    // the quantity column

    QString Invoice;  // "0" or "1"
    QString Warranty; // "0" or "1"

    QString Description; // description HTML after all description steps (quotes doubled, no tabs/CR/LF/backslash)

    QString DescImageFolder;      // folder left by the description-image step for the main-image step
    bool DescImagesSaved = false; // the description-image step saved at least one picture

    QString NewImages; // the new-images column

    QString SkuText;     // sale-attribute combinations; empty without sale attributes
    QString SkuMinPrice; // smallest adjusted SKU price as currency text; empty when the sale-price rule did not run
    QString SkuAliases;  // sale-attribute aliases; empty without sale attributes
};

// The result of one attempt. More than a Result<void>: a failure also says whether the product may be tried again
// and whether it was an error raised inside a step.
struct [[nodiscard]] ParseOutcome final
{
    bool Ok = false;          // the record is complete and may be written
    bool RetryAllowed = true; // false only for a product that a time filter skips
    QString ErrorText;        // the failure as the logs show it; empty on success
    bool Unexpected = false;  // the failure is an error raised inside a step: the worker also shows it in a box

    static ParseOutcome success() { return {true, true, {}, false}; }
    static ParseOutcome failure(QString text, bool retryAllowed = true)
    {
        return {false, retryAllowed, std::move(text), false};
    }
    static ParseOutcome unexpected(QString text) { return {false, true, std::move(text), true}; }
};

} // namespace rs
