// The walk-map planner: plans on small maps (free line, walls, no way, a
// blocked target, other characters), walked out with the walk step, the
// direction conversions, and plans that must end on any map.
#include "gameloop/pathfinding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gameloop/walkstep.h"
#include "walkfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

struct Rect {
  int x1, y1, x2, y2;
};

class Planning : public WalkTest {
 protected:
  // The waypoints in the order they are walked; the last is the target.
  static std::vector<TPoint> waypoints(int slot = 1) {
    const Rroomchar& rc = mv.roomchars[slot];
    std::vector<TPoint> w;
    for (int k = rc.stepcount; k >= 1; --k) w.push_back(rc.steps[k]);
    return w;
  }

  static TPoint cellof(const Rroomchar& rc) {
    return {static_cast<int>(rc.position.x / cs()) + 1, static_cast<int>(rc.position.y / cs()) + 1};
  }

  // Walks the character with the walk step, cell by cell, until it stands on
  // its walkto; the cells it steps on, and whether it got there.
  struct Walked {
    bool arrived = false;
    std::vector<TPoint> cells;
  };
  static Walked walk(int slot, TPoint target, int calls = 2000) {
    Rroomchar& rc = mv.roomchars[slot];
    rc.walkto = target;
    Walked out;
    TPoint cur = cellof(rc);
    for (int n = 0; n < calls; ++n) {
      if (cur == rc.walkto) {
        out.arrived = true;
        break;
      }
      TPoint step;
      walkstep(slot, cur.x, cur.y, step, rc.walkto);
      cur = {cur.x + step.x, cur.y + step.y};
      rc.position = {static_cast<float>((cur.x - 0.5) * cs()),
                     static_cast<float>((cur.y - 0.5) * cs())};
      out.cells.push_back(cur);
    }
    return out;
  }
};

TEST_F(Planning, FreeLineIsTheTargetAlone) {
  Rroomchar& rc = place(1, 10, 10);
  findpath(1, 10, 10, 1, 40, 25);
  EXPECT_EQ(waypoints(), std::vector<TPoint>{(TPoint{40, 25})});
  EXPECT_EQ(rc.lastwalkto, (TPoint{40, 25}));
  EXPECT_EQ(rc.walkto, (TPoint{10, 10}));  // the caller's target is left alone
}

TEST_F(Planning, WalksRoundWallsToTheTarget) {
  struct Case {
    const char* name;
    std::vector<Rect> walls;
    TPoint start, target;
    bool waypoint = true;  // false where sliding along the wall is enough
  } cases[] = {
      {"vertical wall", {{20, 5, 21, 30}}, {10, 15}, {30, 15}},
      {"horizontal wall", {{5, 20, 40, 20}}, {20, 10}, {22, 30}},
      {"wall reaching the frame", {{20, 1, 20, 40}}, {10, 10}, {30, 10}},
      {"cup open away from the target",
       {{15, 10, 15, 20}, {15, 10, 25, 10}, {15, 20, 25, 20}},
       {20, 15},
       {5, 15}},
      {"two walls in a row", {{20, 5, 20, 30}, {30, 10, 30, 40}}, {10, 20}, {40, 20}},
      {"diagonal past a block", {{20, 20, 30, 30}}, {10, 10}, {40, 40}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Rect& w : c.walls) wall(w.x1, w.y1, w.x2, w.y2);
    place(1, c.start.x, c.start.y);
    findpath(1, c.start.x, c.start.y, 1, c.target.x, c.target.y);
    const std::vector<TPoint> plan = waypoints();
    ASSERT_FALSE(plan.empty()) << c.name;
    EXPECT_EQ(plan.back(), c.target) << c.name;
    EXPECT_EQ(plan.size() > 1, c.waypoint) << c.name;

    const Walked walked = walk(1, c.target);
    EXPECT_TRUE(walked.arrived) << c.name;
    for (const TPoint& p : walked.cells)
      EXPECT_FALSE(blockedcell(p)) << c.name << " stepped on " << p.x << "," << p.y;
  }
}
TEST_F(Planning, NoWayLeavesTheCharacterWhereItIs) {
  wall(28, 8, 32, 8);  // a closed ring round the target
  wall(28, 12, 32, 12);
  wall(28, 8, 28, 12);
  wall(32, 8, 32, 12);
  Rroomchar& rc = place(1, 10, 10);
  rc.lookto = 3;
  findpath(1, 10, 10, 1, 30, 10);
  EXPECT_EQ(waypoints(), std::vector<TPoint>{(TPoint{10, 10})});
  EXPECT_EQ(rc.walkto, (TPoint{10, 10}));
  EXPECT_NE(rc.lookto, 3);  // a pending turn is dropped (999, or the own direction)
  EXPECT_EQ(rc.lastwalkto, (TPoint{-1, -1}));
  EXPECT_TRUE(walk(1, rc.walkto).arrived);
}

TEST_F(Planning, BlockedTargetSendsToWhereTheRayLeftTheWall) {
  struct Case {
    const char* name;
    std::vector<Rect> walls;
    TPoint start, target, front;
  } cases[] = {
      // The target lies in a second block behind a wall: the ray's exit from the wall.
      {"behind a wall", {{20, 5, 21, 30}, {30, 5, 35, 30}}, {10, 15}, {32, 15}, {22, 15}},
      // Inside the first block the ray meets: where it first got stuck.
      {"inside the wall", {{20, 5, 25, 30}}, {10, 15}, {23, 15}, {19, 15}},
      {"standing on it", {{10, 10, 10, 10}}, {10, 10}, {10, 10}, {10, 10}},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Rect& w : c.walls) wall(w.x1, w.y1, w.x2, w.y2);
    Rroomchar& rc = place(1, c.start.x, c.start.y);
    rc.lookto = 2;
    findpath(1, c.start.x, c.start.y, 1, c.target.x, c.target.y);
    EXPECT_EQ(rc.walkto, c.front) << c.name;
    EXPECT_EQ(waypoints(), std::vector<TPoint>{c.front}) << c.name;
    EXPECT_EQ(rc.lookto, 999) << c.name;
    EXPECT_EQ(rc.lastwalkto, (TPoint{-1, -1})) << c.name << ": planned again toward the front";
  }
}

TEST_F(Planning, TargetsOffTheMapAreClampedAndStillEnd) {
  Rroomchar& rc = place(1, 10, 10);
  findpath(1, 10, 10, 1, 250, 10);
  const TPoint end = rc.steps[1];
  EXPECT_LE(end.x, 197);
  EXPECT_GE(rc.stepcount, 1);
  findpath(1, 10, 10, 1, -40, -40);
  EXPECT_GE(rc.steps[1].x, -2);
  EXPECT_GE(rc.steps[1].y, -2);
}

TEST_F(Planning, StandingCharactersBlockUpToSlot300ButNotGhosts) {
  struct Case {
    int slot, type;
    bool blocks;
  } cases[] = {{2, 1, true}, {200, 1, true}, {300, 1, true}, {5, 2, false}};
  for (const Case& c : cases) {
    SetUp();
    place(1, 10, 10);
    place(c.slot, 20, 10, c.type);
    findpath(1, 10, 10, 1, 30, 10);
    EXPECT_EQ(waypoints().size() > 1, c.blocks) << "slot " << c.slot;
    EXPECT_EQ(mv.pathgrid[20][10], c.blocks) << "slot " << c.slot;
  }
}

TEST_F(Planning, FootprintOfAStandingCharacter) {
  for (bool half : {false, true}) {
    SetUp();
    if (half) halfcells();
    place(1, 10, 10);
    place(2, 40, 40);
    mv.roomchars[3].instance = "elsewhere";  // in another room: blocks nothing
    mv.roomchars[3].iswhere = "yard";
    mv.roomchars[3].position = mv.roomchars[2].position;
    findpath(1, 10, 10, 1, 12, 10);
    int count = 0;
    for (int x = 30; x <= 50; ++x)
      for (int y = 30; y <= 50; ++y) count += mv.pathgrid[x][y];
    EXPECT_EQ(count, half ? 17 : 3);
    EXPECT_EQ(mv.curcellsize, half ? 10.0 : 20.0);
  }
}

TEST_F(Planning, TheGridIsTheMapInABlockedFrame) {
  wall(5, 6, 5, 6);
  place(1, 10, 10);
  mv.pathgrid[195][50] = true;  // left over from an earlier plan
  findpath(1, 10, 10, 1, 12, 10);
  EXPECT_TRUE(mv.pathgrid[0][50]);
  EXPECT_TRUE(mv.pathgrid[193][50]);
  EXPECT_TRUE(mv.pathgrid[50][0]);
  EXPECT_TRUE(mv.pathgrid[50][97]);
  EXPECT_TRUE(mv.pathgrid[5][6]);
  EXPECT_FALSE(mv.pathgrid[5][7]);
  EXPECT_FALSE(mv.pathgrid[195][50]);
}

TEST(Directions, DeltasAndBack) {
  struct Case {
    int d;
    TPoint step;
  } cases[] = {{1, {0, -1}}, {2, {1, -1}}, {3, {1, 0}},  {4, {1, 1}},  {5, {0, 1}},
               {6, {-1, 1}}, {7, {-1, 0}}, {8, {-1, -1}}, {9, {0, -1}}, {0, {-1, -1}},
               {-1, {-1, 0}}, {16, {-1, -1}}};
  for (const Case& c : cases) {
    TPoint out{7, 7};
    dirdelta(c.d, out);
    EXPECT_EQ(out, c.step) << c.d;
    if (c.d >= 1 && c.d <= 8) {
      EXPECT_EQ(deltadir(c.step.x, c.step.y, 0), c.d);
    }
  }
  for (int d : {17, -8, 100}) {
    TPoint out{7, 7};
    dirdelta(d, out);
    EXPECT_EQ(out, (TPoint{7, 7})) << d;
  }
  EXPECT_EQ(deltadir(0, 0, 42), 42);
  EXPECT_EQ(deltadir(2, 0, 42), 42);
}

// Whatever the map, a plan ends, and the character, walked by the walk step,
// reaches the walkto it leaves (the target, the front of a blocked target, or
// where a failed plan stops it) without setting foot on a wall. Walls are
// bars and blocks; some rooms have half-size cells and people standing about.
TEST_F(Planning, RandomMapsArePlannedAndWalked) {
  std::minstd_rand rng(11);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
  int plans = 0;
  for (int map = 0; map < 120; ++map) {
    SetUp();
    if (map % 4 == 3) halfcells();
    const int walls = pick(5, 120);
    for (int w = 0; w < walls; ++w) {
      const int x = pick(1, 192), y = pick(1, 96);
      switch (pick(0, 2)) {
        case 0: wall(x, y, std::min(192, x + pick(0, 40)), y); break;
        case 1: wall(x, y, x, std::min(96, y + pick(0, 30))); break;
        default: wall(x, y, std::min(192, x + pick(0, 6)), std::min(96, y + pick(0, 6)));
      }
    }
    if (map % 3 == 2)
      for (int k = 2; k <= 3; ++k) place(k, pick(1, 192), pick(1, 96));
    for (int plan = 0; plan < 10; ++plan) {
      const TPoint s{pick(1, 192), pick(1, 96)}, t{pick(-5, 200), pick(-5, 100)};
      if (blockedcell(s)) continue;
      ++plans;
      Rroomchar& rc = place(1, s.x, s.y);
      rc.walkto = t;
      findpath(1, s.x, s.y, 1, t.x, t.y);
      ASSERT_GE(rc.stepcount, 1);
      ASSERT_LE(rc.stepcount, 255);
      const Walked walked = walk(1, rc.walkto, 3000);
      EXPECT_TRUE(walked.arrived) << "map " << map << " plan " << plan;
      for (const TPoint& p : walked.cells)
        ASSERT_FALSE(p.x >= 1 && p.x <= 192 && p.y >= 1 && p.y <= 96 && blockedcell(p))
            << "map " << map << " plan " << plan << " at " << p.x << "," << p.y;
    }
  }
  EXPECT_GT(plans, 1000);
}

TEST_F(Planning, NoRoomOrAStartOffTheGridKeepsTheCharacter) {
  Rroomchar& rc = place(1, 10, 10);
  findpath(1, 10, 10, 0, 30, 10);
  EXPECT_EQ(rc.walkto, (TPoint{10, 10}));
  findpath(1, -50, 10, 1, 30, 10);
  EXPECT_EQ(rc.walkto, (TPoint{-50, 10}));
  EXPECT_EQ(rc.stepcount, 1);
  findpath(0, 10, 10, 1, 30, 10);  // no such slot: nothing happens
  findpath(301, 10, 10, 1, 30, 10);
}

}  // namespace
