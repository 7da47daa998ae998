/*
 * Checks a product's publish, listing, modification and delisting times against the user's four
 * time filters and builds the skip text for the first filter that fails. CheckTimeFilters walks
 * the filters in that fixed order through TimeFilterPasses. TimeFilterPasses turns each filter's
 * dates into bounds with bound, then combines its two comparisons by join. No state is kept
 * between calls.
 */
#include "product/rules/timefilters.h"

using namespace Qt::StringLiterals;

namespace rs {

namespace {

QDateTime bound(const QDate &date, const QTime &time, const QDateTime &now)
{
    if (!date.isValid() || !time.isValid())
        return now;
    // Builds the bound from hour, minute and second only, so the milliseconds of the time read at
    // start-up are dropped.
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

} // namespace

bool isTimeFilterActive(const TimeFilterOptions &filter)
{
    return filter.op1 >= 1 && filter.op1 <= 4;
}

bool TimeFilterPasses(const TimeFilterOptions &filter, const QDateTime &productTime, const QDateTime &now)
{
    if (!isTimeFilterActive(filter))
        return true;
    const QDateTime first = bound(filter.Date1, filter.Time1, now);
    const QDateTime second = bound(filter.Date2, filter.Time2, now);
    const QDateTime &d = productTime;
    bool c1 = false;
    bool c2 = false;
    switch (filter.op1) {
    case 1:
        c1 = d > first;
        break;
    case 2:
        c1 = d >= first;
        break;
    case 3:
        c1 = d < first;
        break;
    // Because the filter is active, op1 is 4 here.
    default:
        c1 = d <= first;
        break;
    }
    // With op1 1 or 2 the first bound is a lower limit, so the second is an upper one. For
    // example, op1 2, op2 0 and join 1 pass first <= d < second.
    if (filter.op1 <= 2)
        c2 = filter.op2 == 0 ? d < second : d <= second;
    else
        c2 = filter.op2 == 0 ? d > second : d >= second;
    switch (filter.join) {
    case 1:
        return c1 && c2;
    case 2:
        return c1 || c2;
    default:
        return c1;
    }
}

QString productTimeText(const QDateTime &time)
{
    const QString date = time.date().toString(u"yyyy-MM-dd");
    // A product time at exactly midnight is written as the date alone.
    if (time.time() == QTime(0, 0))
        return date;
    return date + u' ' + time.time().toString(u"HH:mm:ss");
}

std::optional<QString> CheckTimeFilters(const UserDefineOptions &options, const ProductTimes &times,
                                        const QDateTime &now)
{
    // The rows refer to the caller's options and times, so the array lives only for this call.
    const struct
    {
        const TimeFilterOptions &filter;
        const QDateTime &time;
        QString lead;
    } rows[] = {
        {options.Createtime, times.PublishTime, u"当前产品发布时间："_s},
        {options.listtime, times.ListTime, u"当前产品上架时间："_s},
        {options.modified, times.ModifyTime, u"当前产品修改时间："_s},
        {options.Delisttime, times.DelistTime, u"当前产品下架时间："_s},
    };
    for (const auto &row : rows) {
        if (!TimeFilterPasses(row.filter, row.time, now))
            return row.lead + productTimeText(row.time) + u" 超出设定范围，将跳过不下载..."_s;
    }
    return std::nullopt;
}

} // namespace rs
