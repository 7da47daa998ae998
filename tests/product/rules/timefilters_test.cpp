/*
 * Checks TimeFilterPasses, which compares a product time with one or two bounds built from
 * separate date and time parts, and CheckTimeFilters, which runs the filters of a
 * UserDefineOptions over a product's times and returns the skip message of the first one that
 * fails. Now is fixed, so a bound whose date is invalid, which stands for the current moment,
 * gives repeatable results.
 */
#include "product/rules/timefilters.h"

#include <gtest/gtest.h>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// Noon on 15 June, used as the current moment by every call.
const QDateTime Now(QDate(2024, 6, 15), QTime(12, 0));

// op1 picks the first comparison: 1 >, 2 >=, 3 <, 4 <=, anything else off. op2 only picks strict
// (0) or inclusive (1). With join 1 the second bound is an upper limit, and with join 2 it is a
// lower one, so and keeps times between the bounds while or keeps times outside them. The second
// bound defaults to an invalid time.
TimeFilterOptions filter(int op1, QDateTime first, int join = 0, int op2 = 0, QDateTime second = {})
{
    TimeFilterOptions f;
    f.op1 = op1;
    f.Date1 = first.date();
    f.Time1 = first.time();
    f.join = join;
    f.op2 = op2;
    f.Date2 = second.date();
    f.Time2 = second.time();
    return f;
}

// A whole hour on a day in 2024, the same year as Now.
QDateTime at(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, 0));
}

TEST(TimeFilter, ComparisonsAndJoins)
{
    const struct
    {
        const char *name;
        TimeFilterOptions f;
        QDateTime product;
        bool passes;
    } cases[] = {
        {"off", filter(0, at(5, 1)), at(1, 1), true},
        {"out of range reads as off", filter(5, at(5, 1)), at(1, 1), true},
        {"negative reads as off", filter(-1, at(5, 1)), at(1, 1), true},
        {"> after", filter(1, at(5, 1)), at(5, 2), true},
        {"> equal", filter(1, at(5, 1)), at(5, 1), false},
        {">= equal", filter(2, at(5, 1)), at(5, 1), true},
        {"< before", filter(3, at(5, 1)), at(4, 30), true},
        {"< equal", filter(3, at(5, 1)), at(5, 1), false},
        {"<= equal", filter(4, at(5, 1)), at(5, 1), true},
        {"and inside", filter(1, at(5, 1), 1, 0, at(5, 31)), at(5, 15), true},
        {"and beyond the second bound", filter(1, at(5, 1), 1, 0, at(5, 31)), at(6, 1), false},
        {"and on the second bound, strict", filter(1, at(5, 1), 1, 0, at(5, 31)), at(5, 31), false},
        {"and on the second bound, inclusive", filter(1, at(5, 1), 1, 1, at(5, 31)), at(5, 31), true},
        {"or: first fails, second holds", filter(3, at(5, 1), 2, 0, at(5, 31)), at(6, 2), true},
        {"or: both fail", filter(3, at(5, 1), 2, 0, at(5, 31)), at(5, 15), false},
        {"unknown join uses the first only", filter(1, at(5, 1), 7, 0, at(5, 2)), at(6, 1), true},
        {"unknown product time is earlier than every bound", filter(1, at(5, 1)), QDateTime(), false},
    };
    // A default QDateTime fails a > filter, so an unknown product time ranks below every bound.
    for (const auto &c : cases)
        EXPECT_EQ(TimeFilterPasses(c.f, c.product, Now), c.passes) << c.name;
}

TEST(TimeFilter, InvalidBoundIsNow)
{
    TimeFilterOptions f = filter(1, at(5, 1));
    // Clearing Date1 makes the bound Now, noon on 15 June, so 11:00 that day fails > and 13:00
    // passes.
    f.Date1 = QDate();
    EXPECT_FALSE(TimeFilterPasses(f, at(6, 15, 11), Now));
    EXPECT_TRUE(TimeFilterPasses(f, at(6, 15, 13), Now));
}

TEST(TimeFilter, BoundsCountWholeSeconds)
{
    TimeFilterOptions f = filter(2, at(5, 1));
    // The 999 milliseconds are dropped from the bound, so a product at 8:30:00 equals it and
    // passes >=.
    f.Time1 = QTime(8, 30, 0, 999);
    EXPECT_TRUE(TimeFilterPasses(f, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0)), Now));
}

TEST(TimeFilters, FirstFailingFilterGivesTheSkipText)
{
    UserDefineOptions options;
    // Creation, list, modified and delist times, in that order. With no filter on, no message is
    // returned.
    ProductTimes times{at(1, 1), QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5)), at(2, 1), at(3, 1)};
    EXPECT_FALSE(CheckTimeFilters(options, times, Now));

    options.listtime = filter(1, at(6, 1));
    options.modified = filter(1, at(6, 1));
    // List time and modified time both fail, and the list-time message is returned with date and
    // seconds.
    EXPECT_EQ(CheckTimeFilters(options, times, Now),
              u"当前产品上架时间：2024-05-01 08:30:05 超出设定范围，将跳过不下载..."_s);

    options.Createtime = filter(1, at(6, 1));
    // Once creation also fails, its message wins and shows the date only, so creation is checked
    // before list time.
    EXPECT_EQ(CheckTimeFilters(options, times, Now), u"当前产品发布时间：2024-01-01 超出设定范围，将跳过不下载..."_s);
}

} // namespace
