/*
 * Drives the tick clock from a counter that the tests move by hand, so elapsed time is exact and
 * nothing waits. The fixture starts the clock at count 1000000 with 3579545 counts a second; a
 * test then advances fakeNow, calls tickClockUpdate and reads the shared tickClock. Two tests
 * outside the fixture cover the start itself: the seed it returns and the exit when there is no
 * counter.
 */
#include "shell/tick_clock.h"

#include <gtest/gtest.h>

#include "platform/offscreen/offscreen_control.h"

namespace {

int64_t fakeNow;

class TickClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        offscreen::reset();
        offscreen::control.frequency = 3579545;
        offscreen::control.counter = [] { return fakeNow; };
        // Has to be set before the start, which takes the counter's value as the reference.
        fakeNow = 1000000;
        tickClockStart();
    }
    void TearDown() override { offscreen::reset(); }
};

TEST_F(TickClockTest, TickLengthTruncatesToWholeCounts) {
    EXPECT_EQ(tickLength(3579545), 51136);
    EXPECT_EQ(tickLength(7000), 100);
    EXPECT_EQ(tickLength(1000000000), 14285714);
}

TEST_F(TickClockTest, CountsEveryWholeTickAndKeepsThePartialOne) {
    // 393749 counts are 7.7 ticks: seven are counted, the reference moves on by 7 * 51136 =
    // 357952, and the 35797 counts left are the 0.7.
    fakeNow += 3579545 * 110 / 1000;  // 110 ms
    tickClockUpdate();
    EXPECT_EQ(tickClock.totalTicks, 7);
    EXPECT_EQ(tickClock.pageTicks, 7);
    EXPECT_EQ(tickClock.reference, 1000000 + 7 * 51136);
    const double left = static_cast<double>(fakeNow - tickClock.reference) * 70.0 / 3579545.0;
    EXPECT_NEAR(left, 0.7, 0.001);
}

TEST_F(TickClockTest, UpdatesWithinOneTickCountNothingUntilItIsWhole) {
    for (int i = 1; i <= 5; ++i) {
        fakeNow += 10000;  // five updates of 10000 counts: 50000 < 51136
        tickClockUpdate();
        EXPECT_EQ(tickClock.totalTicks, 0) << "update " << i;
    }
    fakeNow += 1136;  // exactly one tick length is 0.99999 of a tick: not yet
    tickClockUpdate();
    EXPECT_EQ(tickClock.totalTicks, 0);
    fakeNow += 1;
    tickClockUpdate();
    EXPECT_EQ(tickClock.totalTicks, 1);
    EXPECT_EQ(tickClock.reference, 1000000 + 51136);
}

TEST_F(TickClockTest, ResetCountersStartFromZeroWhileTheReferenceKeepsItsPace) {
    fakeNow += 51137 * 3;
    tickClockUpdate();
    tickClock.totalTicks = 0;
    tickClock.pageTicks = 0;
    // Three counts are left over from the first update, since the reference moved by 3 * 51136 and
    // not 3 * 51137.
    fakeNow += 51137 * 2;
    tickClockUpdate();
    EXPECT_EQ(tickClock.totalTicks, 2);
    EXPECT_EQ(tickClock.pageTicks, 2);
}

TEST(TickClockStart, SeedIsTheLowWordOfTheCounter) {
    offscreen::reset();
    offscreen::control.counter = [] { return int64_t{0x123456789ABCDEF0}; };
    EXPECT_EQ(tickClockStart(), 0x9ABCDEF0u);
    EXPECT_EQ(tickClock.totalTicks, 0);
    EXPECT_EQ(tickClock.pageTicks, 0);
    offscreen::reset();
}

TEST(TickClockStartDeathTest, NoCounterEndsTheProcessWithMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            offscreen::control.counterAvailable = false;
            tickClockStart();
        },
        ::testing::ExitedWithCode(255), "");
}

}  // namespace
