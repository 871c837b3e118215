// Day numbers, the program's own calendar and the time of day on a fixed clock.
#include "gamedata/clock.h"

#include <gtest/gtest.h>

#include "gamedata/errors.h"

using namespace qv;

namespace {

// Installs a FixedClock as the game clock before each test and removes it after, so datepart and
// timepart read whatever moment the test sets with clock.set.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { setgameclock(&clock); }
  void TearDown() override { setgameclock(nullptr); }
  FixedClock clock;
};

TEST(Clock, EncodesDayNumbers) {
  // Day 0 is 30 December 1899, and the hour becomes the fraction of a day: 2001-01-01 at 18:00 is
  // 36892 + 18/24 = 36892.75.
  EXPECT_EQ(encodedatetime(1899, 12, 30), 0);
  EXPECT_EQ(encodedatetime(2001, 1, 1), 36892);
  EXPECT_EQ(encodedatetime(2000, 3, 1) - encodedatetime(2000, 2, 28), 2);  // 2000 is a leap year
  EXPECT_DOUBLE_EQ(encodedatetime(2001, 1, 1, 18), 36892.75);
  EXPECT_DOUBLE_EQ(encodedatetime(1899, 12, 29, 6), -1.25);  // fraction counts from midnight
  EXPECT_THROW(encodedatetime(2023, 2, 29), ConvertError);
  EXPECT_THROW(encodedatetime(2023, 13, 1), ConvertError);
  EXPECT_THROW(encodedatetime(2023, 1, 1, 24), ConvertError);
}

TEST_F(ClockTest, DatePartCountsItsOwnCalendarFrom2001) {
  const struct {
    int y, m, d;
  } dates[] = {{2001, 1, 1},   {2001, 12, 31}, {2004, 2, 29}, {2004, 3, 1},
               {2004, 12, 31}, {2024, 3, 9},   {2099, 12, 31}};
  for (const auto& d : dates) {
    clock.set(encodedatetime(d.y, d.m, d.d, 13, 30));
    EXPECT_EQ(datepart(1), d.y) << d.y << "-" << d.m << "-" << d.d;
    EXPECT_EQ(datepart(2), d.m) << d.y << "-" << d.m << "-" << d.d;
    EXPECT_EQ(datepart(3), d.d) << d.y << "-" << d.m << "-" << d.d;
    // A part number outside 1 to 3 reads as 0.
    EXPECT_EQ(datepart(4), 0);
  }
  // Every fourth year is a leap year, 2100 too: 1 March 2100 of the platform
  // calendar is still 29 February here.
  clock.set(encodedatetime(2100, 3, 1));
  EXPECT_EQ(datepart(2), 2);
  EXPECT_EQ(datepart(3), 29);
  // A moment before 2001 lies outside the calendar, so its year and day read as 0.
  clock.set(encodedatetime(2000, 12, 31, 23, 59));
  EXPECT_EQ(datepart(1), 0);
  EXPECT_EQ(datepart(3), 0);
}

// The milliseconds round to the nearest second, so 44.600 seconds read as 45.
TEST_F(ClockTest, TimePartRoundsToTheWholeSecond) {
  const struct {
    int h, mi, s, ms;
    int hour, minute, second;
  } cases[] = {{10, 5, 9, 0, 10, 5, 9},
               {0, 0, 0, 0, 0, 0, 0},
               {12, 30, 44, 600, 12, 30, 45},
               {23, 59, 59, 600, 24, 0, 0}};  // the rounding carries into the hour
  for (const auto& c : cases) {
    clock.set(encodedatetime(2010, 6, 15, c.h, c.mi, c.s, c.ms));
    EXPECT_EQ(timepart(1), c.hour) << c.h << ":" << c.mi << ":" << c.s;
    EXPECT_EQ(timepart(2), c.minute) << c.h << ":" << c.mi << ":" << c.s;
    EXPECT_EQ(timepart(3), c.second) << c.h << ":" << c.mi << ":" << c.s;
    // Part 0 is no part and reads as 0.
    EXPECT_EQ(timepart(0), 0);
  }
}

TEST(Clock, SystemClockComesBackAndSwapRgb) {
  FixedClock fixed(5);
  setgameclock(&fixed);
  EXPECT_EQ(gameclock().now(), 5);
  setgameclock(nullptr);
  // With no fixed clock installed, gameclock falls back to the system clock, so its time lies
  // after 2020.
  EXPECT_GT(gameclock().now(), encodedatetime(2020, 1, 1));
  // swaprgb exchanges the lowest and third bytes and clears the top byte, so applying it twice
  // returns a value whose top byte was already zero.
  EXPECT_EQ(swaprgb(0xFF123456u), 0x00563412u);
  EXPECT_EQ(swaprgb(swaprgb(0x00ABCDEFu)), 0x00ABCDEFu);
}

}  // namespace
