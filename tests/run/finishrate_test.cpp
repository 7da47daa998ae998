/*
 * Checks FinishRate, which turns running finish totals with millisecond times into a pace per
 * minute and a time left. It also checks progressFigures and durationText, which render a run's
 * figures as text. A fixture drives the rate from a clock moved by hand. SetUp restarts the run at
 * the clock's time, and finishEvenly advances the clock and reports each new total through
 * observe, so pace is always asked at the latest time.
 */
#include "run/finishrate.h"

#include <gtest/gtest.h>

#include <QString>

#include <iostream>
#include <random>

using namespace rs;
using namespace Qt::StringLiterals;

namespace {

// The clock the tests move by hand, in milliseconds.
struct FakeClock
{
    // The starting instant is only a base: the random test compares the clock with a fresh
    // FakeClock's value to learn the run's age.
    qint64 now = 1'000'000;
    void advance(qint64 ms) { now += ms; }
};

class FinishRateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock = FakeClock{};
        rate.start(clock.now);
    }

    // One product finishes every `everyMs` for `count` products.
    void finishEvenly(int count, qint64 everyMs)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(everyMs);
            // observe takes the running total, not an increment.
            rate.observe(++finished, clock.now);
        }
    }

    FakeClock clock;
    FinishRate rate;
    int finished = 0;
};

TEST_F(FinishRateTest, NothingFinishedGivesNoPaceAndNoTimeLeft)
{
    clock.advance(30'000);
    const RunPace pace = rate.pace(10, clock.now);
    EXPECT_FALSE(pace.perMinute);
    EXPECT_FALSE(pace.secondsLeft);
}

TEST_F(FinishRateTest, SteadyPaceGivesItsRateAndTheTimeLeft)
{
    struct Case
    {
        qint64 everyMs;
        int count;
        qint64 remaining;
        double perMinute;
        qint64 secondsLeft;
    };
    // Traced: 120 finishes a second apart make a two-minute run, but only the last minute's 60
    // count, so 30 left take 30 s; 400 at 250 ms span 100 s, the last 60 s hold 240, so 1,000 left
    // take 1,000/240 min = 250 s.
    const Case cases[] = {
        {1'000, 30, 60, 60.0, 60},     // younger than the window: measured over the run's age
        {1'000, 120, 30, 60.0, 30},    // older: the last minute only
        {2'000, 90, 10, 30.0, 20},     //
        {250, 400, 1'000, 240.0, 250}, // faster than one a second
        {6'000, 20, 5, 10.0, 30},      //
    };
    for (const Case &c : cases) {
        // SetUp is called by hand to restart the clock and the run for each case; finished is
        // reset apart because SetUp leaves it alone.
        SetUp();
        finished = 0;
        finishEvenly(c.count, c.everyMs);
        const RunPace pace = rate.pace(c.remaining, clock.now);
        SCOPED_TRACE(c.everyMs);
        ASSERT_TRUE(pace.perMinute);
        EXPECT_NEAR(*pace.perMinute, c.perMinute, c.perMinute * 0.02);
        ASSERT_TRUE(pace.secondsLeft);
        // The time left comes in whole seconds, hence the extra second of margin.
        EXPECT_NEAR(static_cast<double>(*pace.secondsLeft), static_cast<double>(c.secondsLeft),
                    c.secondsLeft * 0.02 + 1);
    }
}

TEST_F(FinishRateTest, PaceFollowsTheLastMinuteWhenTheRunSlowsDown)
{
    finishEvenly(300, 200); // a minute at 300 a minute
    const qint64 fastLeft = *rate.pace(100, clock.now).secondsLeft;
    // 300 finishes 200 ms apart fill one minute: 100 left at 300 a minute is 20 s.
    EXPECT_NEAR(static_cast<double>(fastLeft), 20.0, 1.0);
    finishEvenly(30, 2'000); // a minute at 30 a minute: the fast finishes have left the window
    const RunPace slow = rate.pace(100, clock.now);
    EXPECT_NEAR(*slow.perMinute, 30.0, 1.0);
    // After a slow minute the window holds about 30 finishes, so 100 left take about 200 s.
    EXPECT_NEAR(static_cast<double>(*slow.secondsLeft), 200.0, 7.0);
}

TEST_F(FinishRateTest, NoFinishWithinTheWindowLeavesTheTimeLeftUnknown)
{
    finishEvenly(10, 1'000);
    // 61 s with no finish empties the one-minute window: the pace is known to be zero, but the
    // time left has no rate to divide by and stays empty.
    clock.advance(61'000);
    const RunPace pace = rate.pace(5, clock.now);
    ASSERT_TRUE(pace.perMinute);
    EXPECT_EQ(*pace.perMinute, 0.0);
    EXPECT_FALSE(pace.secondsLeft);
}

TEST_F(FinishRateTest, NothingRemainingLeavesNoTimeLeft)
{
    finishEvenly(10, 1'000);
    EXPECT_EQ(rate.pace(0, clock.now).secondsLeft, 0);
}

TEST_F(FinishRateTest, SeveralFinishesSeenTogetherCountEach)
{
    clock.advance(10'000);
    rate.observe(20, clock.now);
    // 20 finishes reported at once after 10 s count as 20, 120 a minute; the same total 5 s later
    // adds none and spreads the 20 over 15 s, 80 a minute.
    EXPECT_NEAR(*rate.pace(20, clock.now).perMinute, 120.0, 0.1);
    rate.observe(20, clock.now + 5'000); // the same total again adds nothing
    EXPECT_NEAR(*rate.pace(20, clock.now + 5'000).perMinute, 80.0, 0.1);
}

TEST_F(FinishRateTest, FirstFinishSoonAfterTheStartIsMeasuredOverASecondAtLeast)
{
    clock.advance(10);
    rate.observe(1, clock.now);
    // One finish 10 ms after the start would be 6,000 a minute; over the one-second floor it is
    // 60.
    EXPECT_NEAR(*rate.pace(1, clock.now).perMinute, 60.0, 0.1);
}

TEST_F(FinishRateTest, PauseStopsTheClock)
{
    finishEvenly(30, 1'000);
    const RunPace before = rate.pace(30, clock.now);
    rate.pause(clock.now);
    // Ten paused minutes leave both figures unchanged, so paused time counts neither toward the
    // run's age nor toward the window.
    clock.advance(10 * 60'000);
    const RunPace paused = rate.pace(30, clock.now);
    EXPECT_EQ(paused.perMinute, before.perMinute);
    EXPECT_EQ(paused.secondsLeft, before.secondsLeft);
    rate.resume(clock.now);
    finishEvenly(30, 1'000);
    EXPECT_NEAR(*rate.pace(30, clock.now).perMinute, 60.0, 1.0);
}

TEST_F(FinishRateTest, StartForgetsTheLastRun)
{
    finishEvenly(100, 100);
    // start drops the earlier finishes, so the fixture's total restarts too.
    rate.start(clock.now);
    finished = 0;
    EXPECT_FALSE(rate.pace(10, clock.now).perMinute);
    finishEvenly(10, 3'000);
    EXPECT_NEAR(*rate.pace(10, clock.now).perMinute, 20.0, 0.5);
}

TEST_F(FinishRateTest, RandomPacesStayWithinTheirBounds)
{
    // Whatever the finish times, the pace over the window lies between the slowest and the fastest gap's pace,
    // and the time left follows from it.
    const unsigned seed = std::random_device{}();
    // The seed is printed so a failing round can be rerun with the same gaps.
    std::cout << "seed " << seed << std::endl;
    std::mt19937 random(seed);
    for (int round = 0; round < 50; ++round) {
        SetUp();
        finished = 0;
        std::uniform_int_distribution<qint64> gapOf(50, 5'000);
        qint64 shortest = 5'000, longest = 50;
        const int count = std::uniform_int_distribution<int>(2, 400)(random);
        for (int i = 0; i < count; ++i) {
            const qint64 gap = gapOf(random);
            shortest = std::min(shortest, gap);
            longest = std::max(longest, gap);
            clock.advance(gap);
            rate.observe(++finished, clock.now);
        }
        const qint64 remaining = std::uniform_int_distribution<qint64>(1, 1'000)(random);
        const RunPace pace = rate.pace(remaining, clock.now);
        ASSERT_TRUE(pace.perMinute);
        // Within the window the products finished at most one per shortest gap and, once the run is older than
        // a second, at least one per longest.
        EXPECT_LE(*pace.perMinute, 60'000.0 / static_cast<double>(shortest) + 1.0) << "round " << round;
        // The lower bound holds only once the run is a second old; before that the one-second
        // floor can put the pace under the longest gap's.
        if (clock.now - FakeClock{}.now >= 1'000) {
            EXPECT_GE(*pace.perMinute, 60'000.0 / static_cast<double>(longest) - 0.01) << "round " << round;
        }
        if (*pace.perMinute > 0) {
            ASSERT_TRUE(pace.secondsLeft);
            EXPECT_NEAR(static_cast<double>(*pace.secondsLeft), remaining * 60.0 / *pace.perMinute, 1.0)
                << "round " << round;
        }
    }
}

TEST(ProgressFigures, ShowTheRunsFigures)
{
    struct Case
    {
        RunProgress progress;
        RunPace pace;
        bool paused;
        QString text;
    };
    RunProgress list;
    list.kind = RunProgress::Kind::List;
    list.pagesRead = 3;
    list.pagesToRead = 12;
    list.productsFound = 57;
    RunProgress listStart;
    listStart.kind = RunProgress::Kind::List;
    RunProgress products;
    products.kind = RunProgress::Kind::Product;
    products.productsToDo = 60;
    products.written = 12;
    products.skipped = 1;
    products.failed = 2;
    products.picturesSaved = 40;
    products.picturesFailed = 3;
    RunProgress ended = products;
    ended.ended = true;
    // Traced: empty progress gives empty text; an unknown page total shows ?; 35.24 shows as 35.2
    // and 83 s as 1分23秒; a missing pace shows -; 7,300 s drops its 40 s; an ended run drops the
    // pace and the paused mark; 15/60 is 12 + 1 + 2.
    const Case cases[] = {
        {{}, {}, false, {}},
        {list, {}, false, u"页面 3/12，产品 57 个"_s},
        {listStart, {}, false, u"页面 0/?，产品 0 个"_s},
        {list, {}, true, u"已暂停  页面 3/12，产品 57 个"_s},
        {products,
         {35.24, 83},
         false,
         u"产品 15/60：成功 12，跳过 1，失败 2；每分钟 35.2 个，剩余 1分23秒；图片 40 张，失败 3 张"_s},
        {products, {}, false, u"产品 15/60：成功 12，跳过 1，失败 2；每分钟 - 个，剩余 -；图片 40 张，失败 3 张"_s},
        {products,
         {1.0, 7300},
         true,
         u"已暂停  产品 15/60：成功 12，跳过 1，失败 2；每分钟 1.0 个，剩余 2小时01分；图片 40 张，失败 3 张"_s},
        {ended, {35.0, 60}, true, u"产品 15/60：成功 12，跳过 1，失败 2；图片 40 张，失败 3 张"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(progressFigures(c.progress, c.pace, c.paused).toStdString(), c.text.toStdString());
}

TEST(ProgressFigures, DurationsReadAsSecondsMinutesOrHours)
{
    // Negative durations read as 0秒; from an hour, only hours and two-digit minutes show, and
    // 90,061 s stays 25 hours rather than days.
    const std::pair<qint64, QString> cases[] = {
        {-5, u"0秒"_s},     {0, u"0秒"_s},         {59, u"59秒"_s},        {60, u"1分00秒"_s},
        {83, u"1分23秒"_s}, {3599, u"59分59秒"_s}, {3600, u"1小时00分"_s}, {90061, u"25小时01分"_s},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(durationText(seconds).toStdString(), text.toStdString()) << seconds;
}

} // namespace
