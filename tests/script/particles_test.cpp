// Particle commands and the per-tick particle step: the settings arithmetic,
// spawning at the edges drifted away from, the turn of the drift, scroll
// compensation, the ring of slots, the room mask and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gameloop/particlesandeffects.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// The screen is 320 by 200 and the snowflake is 8 by 6. seedrandom(7) makes spawn positions repeat
// from run to run.
class Particles : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    test::gamescreen(320, 200);
    mv.degtorad = M_PI / 180;
    mv.gameobjs[1].name = "snowflake";
    mv.gameobjs[1].width = 8;
    mv.gameobjs[1].height = 6;
    mv.particlesetup.amount = -1;  // as a new game starts: no system set up
    seedrandom(7);
  }
  static const Rparticlesetup& setup() { return mv.particlesetup; }
  // Counts the slots whose active flag is set.
  static int live() {
    int n = 0;
    for (const Rparticle& p : mv.particles) n += p.active;
    return n;
  }
};

TEST_F(Particles, SetparticlesArithmetic) {
  struct Case {
    const char* statement;
    int amount, interval, angle;
    double stepx, stepy;
  };
  // The amount is at least 1. The interval is 151 minus the rate, clamped to 0..150: 141 gives 10,
  // 100 gives 51, 0 gives 150. The step is the amount times the sine and cosine of the angle, so
  // 180° with amount 4 gives (0, -4).
  const Case cases[] = {
      {"setparticles(snowflake;3;141;0;2;50)", 3, 10, 0, 0, 3},
      {"setparticles(snowflake;2;151;90)", 2, 0, 90, 2, 0},
      {"setparticles(snowflake;2;500;270)", 2, 0, 270, -2, 0},  // rate above 151
      {"setparticles(snowflake;0;0;~45)", 1, 150, 1, std::sin(M_PI / 180), std::cos(M_PI / 180)},
      {"setparticles(snowflake;4;100;180)", 4, 51, 180, 0, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    mv.particlesetup.amount = -1;  // no system yet: the drift starts at its target
    docommand(c.statement);
    EXPECT_EQ(setup().amount, c.amount);
    EXPECT_EQ(setup().interval, c.interval);
    EXPECT_EQ(setup().angle, c.angle);
    EXPECT_NEAR(setup().targetstepx, c.stepx, 1e-9);
    EXPECT_NEAR(setup().targetstepy, c.stepy, 1e-9);
    EXPECT_EQ(setup().stepx, setup().targetstepx);
    EXPECT_EQ(setup().stepy, setup().targetstepy);
  }
}

// "+2" and "-1" are relative: amount 5, rate 140, interval 11. The empty type keeps objtype 1. An
// unknown type resets the setup to amount -1, after which start does nothing.
TEST_F(Particles, RelativeValuesAndUnknownType) {
  docommand("setparticles(snowflake;3;141;0;2;50)");
  docommand("setparticles(snowflake;+2;-1;;;)");
  EXPECT_EQ(setup().amount, 5);
  EXPECT_EQ(setup().interval, 11);
  EXPECT_EQ(setup().objtype, 1);
  docommand("startparticles()");
  EXPECT_TRUE(setup().active);
  docommand("setparticles(nothing;3;141;0)");
  EXPECT_EQ(setup().amount, -1);
  EXPECT_FALSE(setup().active);
  docommand("startparticles(fast)");
  EXPECT_FALSE(setup().active);
  EXPECT_EQ(mv.particleprerun, 0);
}

TEST_F(Particles, ViewLayers) {
  const std::pair<const char*, int> cases[] = {
      {"particleview(back)", 4},   {"particleview(behindmiddle)", 3},
      {"particleview(middle)", 3},  // an unknown word changes nothing
      {"particleview(5)", 5},      {"particleview(Front)", 1},
      {"particleview(behindfront)", 2}};
  for (const auto& [statement, view] : cases) {
    docommand(statement);
    EXPECT_EQ(setup().view, view) << statement;
  }
}

// The second setup keeps the current step 3 and turns it toward -3, covering the 6 in 30 ticks.
TEST_F(Particles, SecondSetupTurnsTheDriftGradually) {
  docommand("setparticles(snowflake;3;141;0)");
  docommand("setparticles(snowflake;3;141;180)");
  EXPECT_DOUBLE_EQ(setup().stepy, 3);
  int ticks = 0;
  while (std::abs(setup().stepy - setup().targetstepy) > 1e-9 && ticks < 100) {
    particlesstep();
    ++ticks;
  }
  EXPECT_EQ(ticks, 30);
  EXPECT_NEAR(setup().stepy, -3, 1e-9);
}

TEST_F(Particles, SpawnEdgesFollowTheDrift) {
  struct Case {
    int angle;
    bool (*onedge)(const Rparticle&);
  };
  // Particles enter just outside the edge they drift away from, offset by half the object size: -3
  // and 203 for height 6, -4 and 324 for width 8.
  const Case cases[] = {
      {0, [](const Rparticle& p) { return near(p.y, -3); }},     // falling: enters at the top
      {180, [](const Rparticle& p) { return near(p.y, 203); }},  // rising: the bottom
      {90, [](const Rparticle& p) { return near(p.x, -4); }},    // to the right: the left edge
      {270, [](const Rparticle& p) { return near(p.x, 324); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    for (Rparticle& p : mv.particles) p.active = false;
    mv.particlesetup.amount = -1;
    docommand("setparticles(snowflake;3;151;" + std::to_string(c.angle) + ")");
    docommand("startparticles()");
    // A drift too small to move them: the particles stay where they entered.
    mv.particlesetup.stepx = c.angle == 90 ? 1e-12 : c.angle == 270 ? -1e-12 : 0;
    mv.particlesetup.stepy = c.angle == 0 ? 1e-12 : c.angle == 180 ? -1e-12 : 0;
    mv.particlesetup.targetstepx = mv.particlesetup.stepx;
    mv.particlesetup.targetstepy = mv.particlesetup.stepy;
    mv.particlesetup.spread = 0;
    for (int k = 0; k < 10; ++k) particlesstep();
    EXPECT_EQ(live(), 20);
    for (const Rparticle& p : mv.particles) {
      if (!p.active) continue;
      EXPECT_TRUE(c.onedge(p)) << p.x << "," << p.y;
    }
  }
}

// A zero drift spawns nothing, but spawncount still counts the tick.
TEST_F(Particles, NoDriftSpawnsNothing) {
  docommand("setparticles(snowflake;3;151;0)");
  docommand("startparticles()");
  mv.particlesetup.stepx = mv.particlesetup.stepy = 0;
  mv.particlesetup.targetstepx = mv.particlesetup.targetstepy = 0;
  particlesstep();
  EXPECT_EQ(live(), 0);
  EXPECT_EQ(setup().spawncount, 1);
}

// With interval 0 and amount 1, 500 slots fill in 250 ticks, two per tick, and the slot index
// wraps to 1. The next tick reuses slots 1 and 2, leaving the index at 3.
TEST_F(Particles, IntervalZeroRecyclesTheRingEvery250Ticks) {
  docommand("setparticles(snowflake;1;151;0;0;0)");
  docommand("startparticles()");
  // Slow enough that none leaves the screen within the test.
  mv.particlesetup.stepy = mv.particlesetup.targetstepy = 0.001;
  for (int k = 0; k < 250; ++k) particlesstep();
  EXPECT_EQ(live(), 500);
  EXPECT_EQ(mv.particleslot, 1);
  const double oldest = mv.particles[1].y;
  particlesstep();
  EXPECT_EQ(live(), 500);
  EXPECT_EQ(mv.particleslot, 3);
  EXPECT_LT(mv.particles[1].y, oldest);  // slot 1 was taken by a new particle
}

// startparticles(fast) queues 500 prerun ticks, and a single step uses them all up, spreading
// particles down the screen.
TEST_F(Particles, PrerunFillsTheScreenAtOnce) {
  docommand("setparticles(snowflake;3;141;0)");
  docommand("startparticles(fast)");
  EXPECT_EQ(mv.particleprerun, 500);
  particlesstep();
  EXPECT_EQ(mv.particleprerun, 0);
  EXPECT_GT(live(), 10);
  bool below = false;
  for (const Rparticle& p : mv.particles) below |= p.active && p.y > 100;
  EXPECT_TRUE(below);
}

// A particle far outside stays active for the 6 steps of its age and goes on the 7th.
// stopparticles lets live ones drift out, while the fast form ends them at once.
TEST_F(Particles, RemovalAgeBoundsAndStop) {
  docommand("setparticles(snowflake;3;141;0)");
  docommand("startparticles()");
  Rparticle& p = mv.particles[9];
  p.active = true;
  p.objtype = 1;
  p.age = 6;
  p.x = 1000;  // far outside, but young
  for (int k = 0; k < 6; ++k) {
    particlesstep();
    EXPECT_TRUE(p.active) << k;
  }
  particlesstep();
  EXPECT_FALSE(p.active);

  for (int k = 0; k < 30; ++k) particlesstep();
  const int before = live();
  ASSERT_GT(before, 0);
  docommand("stopparticles()");
  EXPECT_EQ(live(), before);  // the live ones drift out
  for (int k = 0; k < 200; ++k) particlesstep();
  EXPECT_EQ(live(), 0);
  docommand("startparticles()");
  for (int k = 0; k < 30; ++k) particlesstep();
  docommand("stopparticles(fast)");
  EXPECT_EQ(live(), 0);
}

// The room scrolls by the whole 2 still needed on x, while y scrolls by scrollstep 4 of its 50.
// The particle shifts against both.
TEST_F(Particles, ScrollingMovesParticlesWithTheRoom) {
  docommand("setparticles(snowflake;1;1;0)");
  mv.particlesetup.stepy = mv.particlesetup.targetstepy = 0;
  mv.particlesetup.spread = 0;
  Rroom& room = mv.rooms[1];
  room.position = {100, 0};
  room.sollpos = {102, 50};
  mv.scrollstep = 4;
  Rparticle& p = mv.particles[1];
  p = Rparticle{};
  p.active = true;
  p.objtype = 1;
  p.x = 50;
  p.y = 50;
  particlesstep();
  EXPECT_EQ(p.x, 48);  // the view scrolls 2 to the right
  EXPECT_EQ(p.y, 46);
}

// The centre is x + 4 + room x 10 = 24 and y 20 + 3 = 23. Pixel (24,23) is black, so particle 1
// ends. Particle 2's centre, 25, is clear.
TEST_F(Particles, MaskEndsParticlesOnBlack) {
  docommand("setparticles(snowflake;1;1;0)");
  mv.particlesetup.stepy = mv.particlesetup.targetstepy = 0;
  mv.rooms[1].position = {10, 0};
  mv.rooms[1].sollpos = {10, 0};
  mv.roomfxbitmap = true;
  mv.fxbitmap.width = 40;
  mv.fxbitmap.height = 40;
  mv.fxbitmap.pixels.assign(40 * 40, false);
  mv.fxbitmap.pixels[23 * 40 + 24] = true;  // black at room (24, 23)
  for (int slot : {1, 2}) {
    Rparticle& p = mv.particles[slot];
    p = Rparticle{};
    p.active = true;
    p.objtype = 1;
    p.age = 6;
    p.y = 20;  // centre y: 20 + 3
  }
  mv.particles[1].x = 10;  // centre x: 10 + 4 + scroll 10 = 24
  mv.particles[2].x = 11;
  particlesstep();
  EXPECT_FALSE(mv.particles[1].active);
  EXPECT_TRUE(mv.particles[2].active);
}

}  // namespace
