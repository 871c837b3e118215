// The walk step: the move toward the waypoint with its doubling, sliding
// past walls and other characters, and keeping the plan up to date.
#include "gameloop/walkstep.h"

#include <gtest/gtest.h>

#include <vector>

#include "walkfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

class WalkStep : public WalkTest {
 protected:
  // Character 1 on `at` with a plan of one waypoint, so that no plan is
  // made unless the step is blocked.
  static Rroomchar& walker(TPoint waypoint, TPoint at = {10, 10}) {
    Rroomchar& rc = place(1, at.x, at.y);
    rc.walkto = rc.lastwalkto = waypoint;
    rc.steps[1] = waypoint;
    rc.stepcount = 1;
    return rc;
  }
  // findpath leaves the room's cell size behind: a way to see that it ran.
  static bool planned() { return mv.curcellsize != 99; }
};

struct Other {
  int slot, x, y, type = 1;
};

TEST_F(WalkStep, TowardTheWaypoint) {
  struct Case {
    const char* name;
    TPoint waypoint;
    std::vector<TPoint> walls;
    std::vector<Other> others;
    TPoint step;
    bool replans = false;
    bool half = false;
    TPoint at{10, 10};
  } cases[] = {
      {"at the target", {10, 10}, {}, {}, {0, 0}},
      {"shallow diagonal", {12, 9}, {}, {}, {2, -1}},
      {"steep diagonal", {11, 12}, {}, {}, {1, 2}},
      {"full diagonal", {15, 15}, {}, {}, {1, 1}},
      {"straight right", {15, 10}, {}, {}, {1, 0}},
      {"next cell", {9, 10}, {}, {}, {-1, 0}},
      {"wall ahead slides vertically", {15, 11}, {{11, 11}}, {}, {0, 1}},
      {"wall ahead and below slides horizontally", {15, 11}, {{11, 11}, {10, 11}}, {}, {2, 0}},
      {"walled in plans again", {15, 11}, {{11, 11}, {10, 11}, {11, 10}}, {}, {0, 0}, true},
      {"map edge plans again", {0, 10}, {}, {}, {0, 0}, true, false, {1, 10}},
      {"character ahead: slide vertically", {15, 11}, {}, {{2, 12, 11}}, {0, 1}},
      {"character ahead, wall below: slide horizontally",
       {15, 11}, {{10, 11}}, {{2, 12, 11}}, {1, 0}},
      {"character right in front plans again", {15, 10}, {}, {{2, 12, 10}}, {0, 0}, true},
      {"slot 127 is avoided", {15, 10}, {}, {{127, 12, 10}}, {0, 0}, true},
      {"slot 150 is not", {15, 10}, {}, {{150, 12, 10}}, {1, 0}},
      {"a ghost is not", {15, 10}, {}, {{2, 12, 10, 2}}, {1, 0}},
      {"three cells on: second step held", {15, 10}, {}, {{2, 13, 10}}, {1, 0}},
      {"three cells on, half cells: plans again", {15, 10}, {}, {{2, 13, 10}}, {0, 0}, true, true},
      {"half cells: diagonal neighbour blocks", {15, 10}, {}, {{2, 12, 11}}, {0, 0}, true, true},
      // A straight step doubled where the second turns lands on an untested cell.
      {"doubled step onto a wall stays single", {12, 9}, {{11, 9}, {10, 9}, {12, 10}}, {}, {1, 0}},
      {"doubled step onto free ground", {12, 9}, {{11, 9}, {10, 9}}, {}, {2, 0}},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.half) halfcells();
    for (const TPoint& w : c.walls) wall(w.x, w.y, w.x, w.y);
    for (const Other& o : c.others) place(o.slot, o.x, o.y, o.type);
    Rroomchar& rc = walker(c.waypoint, c.at);
    mv.curcellsize = 99;
    TPoint step{7, 7};
    walkstep(1, c.at.x, c.at.y, step, rc.walkto);
    EXPECT_EQ(step, c.step) << c.name;
    EXPECT_EQ(planned(), c.replans) << c.name;
  }
}

TEST_F(WalkStep, KeepsThePlanUpToDate) {
  // A new target is planned.
  Rroomchar& rc = place(1, 10, 10);
  rc.walkto = {15, 10};
  TPoint step;
  walkstep(1, 10, 10, step, rc.walkto);
  EXPECT_EQ(step, (TPoint{1, 0}));
  EXPECT_EQ(rc.lastwalkto, (TPoint{15, 10}));

  // A waypoint reached is used up and the next one taken.
  rc.steps[2] = {10, 10};
  rc.steps[1] = {11, 20};
  rc.stepcount = 2;
  rc.walkto = rc.lastwalkto = {11, 20};
  walkstep(1, 10, 10, step, rc.walkto);
  EXPECT_EQ(rc.stepcount, 1);
  EXPECT_EQ(step, (TPoint{1, 2}));

  // Waypoints used up short of the target: planned again.
  rc.stepcount = 0;
  mv.curcellsize = 99;
  walkstep(1, 10, 10, step, rc.walkto);
  EXPECT_TRUE(planned());
  EXPECT_EQ(rc.stepcount, 1);
  EXPECT_EQ(step, (TPoint{1, 2}));

  // A count beyond the table is planned afresh rather than read.
  rc.stepcount = 300;
  walkstep(1, 10, 10, step, rc.walkto);
  EXPECT_EQ(rc.stepcount, 1);
  EXPECT_EQ(step, (TPoint{1, 2}));

  // No room of that name: no step.
  rc.iswhere = "nowhere";
  walkstep(1, 10, 10, step, rc.walkto);
  EXPECT_EQ(step, (TPoint{0, 0}));
}

}  // namespace
