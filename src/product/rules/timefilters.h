#pragma once

#include "product/rules/userdefine.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace rs {

// The four times of a product that the time filters compare.
struct ProductTimes final
{
    QDateTime PublishTime;
    QDateTime ListTime;
    QDateTime ModifyTime;
    QDateTime DelistTime;
};

// A filter is on when its first comparison is 1 to 4.
bool isTimeFilterActive(const TimeFilterOptions &filter);

// Whether a product time passes one filter. The bounds are the filters' dates with their times of day (to the
// second); a bound whose date or time is not valid is now. The second comparison points the other way from the
// first and is strict for op2 0, inclusive otherwise; join 1 needs both, join 2 either, any other join the first
// only. An inactive filter passes everything.
bool TimeFilterPasses(const TimeFilterOptions &filter, const QDateTime &productTime, const QDateTime &now);

// The filters in the order publish, listing, modification, delisting time: the skip text of the first one that
// the product does not pass ("当前产品上架时间：2024-05-01 08:30:00 超出设定范围，将跳过不下载..."), or nullopt
// when it passes all.
std::optional<QString> CheckTimeFilters(const UserDefineOptions &options, const ProductTimes &times,
                                        const QDateTime &now);

// A product time as the skip text writes it: year-month-day, then the time of day unless it is midnight.
QString productTimeText(const QDateTime &time);

} // namespace rs
