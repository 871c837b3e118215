// The per-tick screen effects and lightning bolts: fades and their ends, the
// white flash, rolling and pulsing counters, heat bands, drugged corners, zoom
// and the bolts' jitter.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gameloop/particlesandeffects.h"
#include "support/testhost.h"
#include "support/world.h"

using namespace qv;

namespace {

// Resets mv, sets up the screen and seeds the random source with 7, so wandering corners and bolt
// jitter repeat. Case loops reuse state, each case setting the fields it relies on.
class EffectSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    test::gamescreen();
    seedrandom(7);
  }
  test::TestHost host;
  static Reffects& e() { return mv.effects; }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) screeneffectsstep();
  }
};

// The fog alpha after each tick, for a start and a stop with and without fade.
TEST_F(EffectSteps, FogRamp) {
  // With fade the alpha moves 0x02000000 a tick: from 0 it reaches 0x08000000 and holds, from
  // 0x05000000 it falls 3, 1, 0. Without fade it jumps, and near the top it stops at 0xFF000000.
  struct Case {
    bool on, fade;
    Cardinal target, current;
    std::vector<Cardinal> alphas;
  } cases[] = {
      {true, true, 0x07000000u, 0, {0x02000000u, 0x04000000u, 0x06000000u, 0x08000000u, 0x08000000u}},
      {true, false, 0x7F000000u, 0, {0x7F000000u, 0x7F000000u}},
      {false, true, 0x7F000000u, 0x05000000u, {0x03000000u, 0x01000000u, 0, 0}},
      {false, false, 0x7F000000u, 0x05000000u, {0}},
      {true, true, 0xFF000000u, 0xFE000000u, {0xFF000000u, 0xFF000000u}},  // no wrap past the top
  };
  for (const Case& c : cases) {
    e().fog_on = c.on;
    e().fog_fade = c.fade;
    e().fog_alphasoll = c.target;
    e().fog_alphaist = c.current;
    std::vector<Cardinal> seen;
    for (std::size_t i = 0; i < c.alphas.size(); ++i) {
      screeneffectsstep();
      seen.push_back(e().fog_alphaist);
    }
    EXPECT_EQ(seen, c.alphas) << c.on << c.fade << std::hex << c.target;
  }
}

// The alpha climbs 255 over whiteflash_rise ticks, rounded: 63.75, 127.5, 191.25 give 64, 128,
// 191, then 255 while on. Fall 2 drops 127.5 a tick: 128, then 0.
TEST_F(EffectSteps, WhiteFlashRisesHoldsAndFalls) {
  e().whiteflash_on = true;
  e().whiteflash_rise = 4;
  e().whiteflash_fall = 2;
  std::vector<int> alphas;
  for (int i = 0; i < 6; ++i) {
    screeneffectsstep();
    alphas.push_back(e().whiteflash_alpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{64, 128, 191, 255, 255, 255}));
  e().whiteflash_on = false;
  alphas.clear();
  for (int i = 0; i < 3; ++i) {
    screeneffectsstep();
    alphas.push_back(e().whiteflash_alpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{128, 0, 0}));
}

// One step: noise_frame 15 wraps to 0, underwater_counter 64 restarts at 1 and motionblur_count2
// 200 drops to 101, setting motionblur_flag.
TEST_F(EffectSteps, CountersRollOver) {
  e().noise_frame = 15;
  e().monitor_on = true;
  e().monitor_roll = -5;
  e().underwater_on = true;
  e().underwater_counter = 64;
  e().motionblur_on = true;
  e().motionblur_count2 = 200;
  screeneffectsstep();
  EXPECT_EQ(e().noise_frame, 0);
  // Five steps reach 0, the sixth restarts at -120, six more rise from there.
  EXPECT_EQ(e().monitor_roll, -120 + 6);
  EXPECT_EQ(e().underwater_counter, 1);
  EXPECT_EQ(e().motionblur_count2, 101);
  EXPECT_TRUE(e().motionblur_flag);
}

// The first 150 ticks let the pulse settle; it then swings between about 0.5 and 1.0. Once off,
// the intensity reaches 0 within 120 ticks.
TEST_F(EffectSteps, BloomPulsesWithFade) {
  e().bloom_on = true;
  e().bloom_fade = true;
  e().bloom_rising = true;
  double low = 2, high = -1;
  for (int i = 0; i < 400; ++i) {
    screeneffectsstep();
    if (i > 150) {
      low = std::min(low, e().bloom_intensity);
      high = std::max(high, e().bloom_intensity);
    }
  }
  EXPECT_NEAR(low, 0.5, 0.02);
  EXPECT_NEAR(high, 1.0, 0.02);
  e().bloom_on = false;
  ticks(120);
  EXPECT_EQ(e().bloom_intensity, 0);
}

// Rows shift up one a tick and the bottom row takes heat_band: row 0 gets 1 and row 480 gets 2.
// Off with heat_fadecount 2, two ticks shift zeros in, carrying the 2 to row 478, and the third
// leaves the rows alone.
TEST_F(EffectSteps, HeatBandsMoveUpAndFadeOut) {
  e().heat_on = true;
  e().heat_countdown = 3;
  e().heat_band = 2;
  for (int y = 0; y <= 480; ++y) e().heat_rows[y] = static_cast<Byte>(y % 3);
  screeneffectsstep();
  EXPECT_EQ(e().heat_rows[0], 1);
  EXPECT_EQ(e().heat_rows[479], 480 % 3);
  EXPECT_EQ(e().heat_rows[480], 2);
  EXPECT_EQ(e().heat_countdown, 2);
  e().heat_on = false;
  e().heat_fadecount = 2;
  ticks(3);
  EXPECT_EQ(e().heat_rows[480], 0);
  EXPECT_EQ(e().heat_rows[479], 0);
  EXPECT_EQ(e().heat_rows[478], 2);  // the third tick found the fade counter at 0
  EXPECT_EQ(e().heat_fadecount, 0);

  // A game taller than the table moves only the table's rows.
  mv.screenheight = 1500;
  e().heat_on = true;
  ticks(30);
  SUCCEED();
}

// With strength 20 each corner's x stays in 0 to 19. Once off with zero targets, 25 ticks bring
// every corner to 0 and set drugged_stopping.
TEST_F(EffectSteps, DruggedCornersWanderAndReturn) {
  e().drugged_on = true;
  e().drugged_strength = 20;
  ticks(50);
  for (const TPoint& c : e().drugged_current) {
    EXPECT_GE(c.x, 0);
    EXPECT_LT(c.x, 20);
  }
  e().drugged_on = false;
  for (TPoint& t : e().drugged_target) t = {0, 0};
  ticks(25);
  for (const TPoint& c : e().drugged_current) EXPECT_EQ(c, (TPoint{0, 0}));
  EXPECT_TRUE(e().drugged_stopping);
}

// A slow fade moves 1 a tick, a normal fade 2, and no fade jumps. Switched off, a fade walks back
// toward 100 by 2, and no fade resets to 100.
TEST_F(EffectSteps, ZoomSteps) {
  struct Case {
    bool on, fade, slow;
    int current, target;
    std::vector<int> seen;
  } cases[] = {
      {true, true, true, 100, 103, {101, 102, 103, 103}},
      {true, true, false, 100, 96, {98, 96, 96}},
      {true, false, false, 100, 150, {150}},
      {false, true, false, 150, 150, {148, 146}},
      {false, false, false, 150, 150, {100}},
  };
  for (const Case& c : cases) {
    e().zoom_on = c.on;
    e().zoom_fade = c.fade;
    e().zoom_fadeslow = c.slow;
    e().zoom_current = c.current;
    e().zoom_target = c.target;
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.seen.size(); ++i) {
      screeneffectsstep();
      seen.push_back(e().zoom_current);
    }
    EXPECT_EQ(seen, c.seen);
  }
  // A skipped cutscene ends a fading zoom at once.
  mv.cutmode.incutscene = true;
  mv.cutmode.jumpover = true;
  e().zoom_on = false;
  e().zoom_fade = true;
  e().zoom_current = 150;
  screeneffectsstep();
  EXPECT_EQ(e().zoom_current, 100);
}

// countdown 1 makes the first step regenerate the points and reset countdown to interval 2. The
// third step regenerates again, keeping the old points in lastpoints; inner points stay within 5,
// half the spread.
TEST_F(EffectSteps, LightningJittersEveryInterval) {
  Rlightning& bolt = mv.lightnings[1];
  bolt.active = true;
  bolt.startx = 0, bolt.starty = 0, bolt.endx = 100, bolt.endy = 0;
  bolt.segments = 3;
  bolt.spread = 10;
  bolt.interval = 2;
  bolt.countdown = 1;
  lightningstep();
  const auto first = bolt.points;
  EXPECT_EQ(bolt.countdown, 2);
  lightningstep();
  EXPECT_EQ(bolt.points, first);
  lightningstep();
  EXPECT_EQ(bolt.lastpoints, first);
  EXPECT_NE(bolt.points, first);
  for (int i = 1; i <= 3; ++i) EXPECT_LE(std::abs(bolt.points[i].y), 5.0f);

  // A bolt with more segments than its vertices is left alone.
  Rlightning& broken = mv.lightnings[2];
  broken.active = true;
  broken.segments = 25;
  broken.countdown = 1;
  lightningstep();
  EXPECT_EQ(broken.countdown, 1);
}

}  // namespace
