#pragma once

#include "product/parser/productrecord.h"
#include "product/parser/productrunoptions.h"
#include "product/parser/productsteps.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace rs {

// The title a link is stored with when it was added without one.
inline constexpr QStringView PlaceholderTitle = u"待定";

// Downloads the product page of record.Link and fills every other field of the record, in this order: page, offer
// id, seller and title, category, attribute conversion, time filters, location, price, quantity, invoice and
// warranty, description, pictures, sale attributes. A failing step ends the attempt before the next one starts.
// The caller fills Link, ListTitle and RowId; the record is complete when the outcome is Ok.
//
// Keeps no state between calls; any number of workers call it at once, each with its own attempt and record.
ParseOutcome ParseProduct(ProductAttempt &attempt, ProductSteps &steps, ProductRecord &record);

// The location text of the page split into province and city: "市" removed; a text of fewer than three characters
// is both; else the part before the first blank is the province (none without a blank) and the first word after
// it the city.
struct PageLocation final
{
    QString Province;
    QString City;
};
PageLocation splitLocation(QStringView locationText);

// The product times as the page shows them in its offer data ('publishTime', 'listTime', 'modifyTime',
// 'delistTime'): "yyyy-MM-dd HH:mm:ss" (also without seconds or without the time, "/" for "-"), or the moment in
// milliseconds since 1970. A time the page does not show, or shows in another form, stays null.
ProductTimes readProductTimes(QStringView pageText);
QDateTime readProductTime(QStringView text);

} // namespace rs
