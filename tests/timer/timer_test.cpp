// The frame timer on a hand-driven clock: ticks per gap and speed, the cap of
// catch-up ticks, the frame limit.
#include <gtest/gtest.h>

#include "platform/timer.h"

using namespace qv;

namespace {

struct Gap {
  double seconds;
  float speed;
  int ticks;
};

// Each row is one process() call after the clock moved on by `seconds`.
struct Sequence {
  const char* name;
  std::vector<Gap> gaps;
};

TEST(FrameTimer, TicksDueForEachGapAndSpeed) {
  const Sequence sequences[] = {
      {"no time, no tick", {{0, 50, 0}}},
      {"one tick period", {{0.02, 50, 1}}},
      {"half periods add up", {{0.01, 50, 0}, {0.01, 50, 1}, {0.01, 50, 0}, {0.01, 50, 1}}},
      {"fraction carried", {{0.03, 50, 1}, {0.01, 50, 1}}},
      {"frames at 100 per second", {{0.01, 50, 0}, {0.01, 50, 1}, {0.01, 50, 0}}},
      {"slow motion", {{0.1, 25, 2}, {0.02, 25, 1}, {0.02, 25, 0}, {0.04, 25, 1}}},
      {"sped up", {{0.04, 75, 3}}},
      {"eight fit", {{0.16, 50, 8}}},
      {"past eight dropped", {{1.0, 50, 8}, {0.02, 50, 1}}},
      {"cutscene skip speed", {{0.01, 10000, 8}, {0.01, 10000, 8}}},
      {"speed 0 stands still", {{1.0, 0, 0}}},
      {"negative speed stands still", {{1.0, -50, 0}}},
      {"speed change applies to the next gap", {{0.02, 50, 1}, {0.02, 100, 2}}},
  };
  for (const Sequence& seq : sequences) {
    ManualClock clock;
    FrameTimer timer(clock);
    int calls = 0;
    timer.onprocess = [&] { ++calls; };
    int step = 0;
    for (const Gap& g : seq.gaps) {
      clock.advance(g.seconds);
      timer.setspeed(g.speed);
      calls = 0;
      EXPECT_EQ(timer.process(), g.ticks) << seq.name << ", step " << step;
      EXPECT_EQ(calls, g.ticks) << seq.name << ", step " << step;
      ++step;
    }
  }
}

TEST(FrameTimer, ResetForgetsThePassedTime) {
  ManualClock clock;
  FrameTimer timer(clock);
  clock.advance(0.05);
  timer.reset();
  clock.advance(0.03);
  EXPECT_EQ(timer.process(), 1);
}

TEST(FrameTimer, FramesComeAtMostMaxfpsTimesASecond) {
  ManualClock clock;
  FrameTimer timer(clock);
  EXPECT_TRUE(timer.framedue());
  EXPECT_FALSE(timer.framedue());
  clock.advance(0.006);
  EXPECT_FALSE(timer.framedue());
  EXPECT_NEAR(timer.waittime(), 0.004, 1e-9);
  clock.advance(0.0045);
  EXPECT_TRUE(timer.framedue());

  // A late frame keeps the rhythm: the next one is due a period after the
  // one that was late, not a period after it was drawn.
  clock.advance(0.013);
  EXPECT_TRUE(timer.framedue());
  clock.advance(0.0075);
  EXPECT_TRUE(timer.framedue());

  // After a long stall the rhythm starts afresh instead of racing.
  clock.advance(1.0);
  EXPECT_TRUE(timer.framedue());
  EXPECT_FALSE(timer.framedue());

  timer.setenabled(false);
  clock.advance(1.0);
  EXPECT_FALSE(timer.framedue());
}

TEST(FrameTimer, FrameRateCountsTheFramesOfTheLastSecond) {
  ManualClock clock;
  FrameTimer timer(clock);
  for (int i = 0; i < 300; ++i) {
    timer.framedue();
    clock.advance(0.01);
  }
  EXPECT_EQ(timer.framerate(), 100);
  timer.setmaxfps(0);
  for (int i = 0; i < 1000; ++i) {
    timer.framedue();
    timer.framedue();
    clock.advance(0.005);
  }
  EXPECT_EQ(timer.framerate(), 400);
}

}  // namespace
