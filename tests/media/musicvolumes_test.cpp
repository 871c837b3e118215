// The music channels' volume arithmetic: shares at a cross-fade position and
// level (rounded half to even, twice), the volume under ducking with and
// without the floor, and the ducking factor's steps.
#include "media/musicvolumes.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(MusicVolumes, SharesOfBothChannels) {
  struct Case {
    int fadepos, level, first, second;
  } cases[] = {
      {1000, 1000, 100, 0},  {-1000, 1000, 0, 100}, {0, 1000, 50, 50},
      {-100, 1000, 45, 55},  // where the position rests before the first music
      {-990, 1000, 0, 100},  // 0.5 and 99.5 round to the even neighbour
      {-970, 1000, 2, 98},   // 1.5 and 98.5 likewise
      {1000, 500, 50, 0},    {0, 500, 25, 25},
      {-940, 250, 1, 24},    // 3 x 0.25 and 97 x 0.25
      {0, 10, 0, 0},         // 50 x 0.01 = 0.5 rounds down to 0
      {0, 30, 2, 2},         // 1.5 rounds up to 2
      {1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fadepos << " at level " << c.level);
    const MusicShares s = musicshares(c.fadepos, c.level);
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.second, c.second);
  }
}

TEST(MusicVolumes, DuckedAndFlooredVolumes) {
  struct Case {
    int share;
    double duck;
    int ducked, floored;
  } cases[] = {
      {100, 1.0, 100, 100}, {100, 0.28, 28, 28},
      {80, 0.28, 22, 25},  // a fading channel keeps 25 while its share is above 24
      {25, 0.28, 7, 25},   {24, 0.28, 7, 24},  // at 24 and below the share itself
      {10, 0.5, 5, 10},    {0, 0.28, 0, 0},
      {89, 0.28, 25, 25},  // 24.92: above 24 once rounded
      {45, 0.5, 22, 25},   // 22.5 rounds to the even 22
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.share << " x " << c.duck);
    EXPECT_EQ(duckedvolume(c.share, c.duck), c.ducked);
    EXPECT_EQ(flooredvolume(c.share, c.duck), c.floored);
  }
}

TEST(MusicVolumes, DuckingFallsToItsFloorInAboutTenTicksAndRisesInAbout180) {
  struct Case {
    double factor;
    bool voice;
    double next;
  } cases[] = {
      {1.0, true, 0.93},  {0.38, true, 0.31}, {0.36, true, 0.28},
      {0.35, true, 0.28}, {0.29, true, 0.28}, {0.28, true, 0.28},
      {0.28, false, 0.284}, {0.998, false, 1.0}, {1.0, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.factor << (c.voice ? " with a voice" : ""));
    EXPECT_NEAR(nextduckfactor(c.factor, c.voice), c.next, 1e-9);
  }
  double f = musicduckfull;
  int down = 0;
  for (; f > musicduckfloor; ++down) f = nextduckfactor(f, true);
  EXPECT_EQ(f, musicduckfloor);
  EXPECT_GE(down, 10);
  EXPECT_LE(down, 11);
  int up = 0;
  for (; f < musicduckfull; ++up) f = nextduckfactor(f, false);
  EXPECT_GE(up, 179);
  EXPECT_LE(up, 181);
}

}  // namespace
}  // namespace qv
