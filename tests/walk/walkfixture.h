// A room "hall" of 20-pixel cells (10 in rooms of half-size cells) with a
// free walk map, and helpers to draw walls and to place room characters.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gamedata/mainvars.h"
#include "support/world.h"

namespace qv {

inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

}  // namespace qv

namespace qv::testing {

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    test::walkcells(20);
    test::rooms({"hall"});
    test::fadedin();
    mv.characters[1].name = "man";
    mv.characters[1].walkspeed = 10;
    mv.characters[2].name = "spirit";
    mv.characters[2].ghost = true;
  }

  static void halfcells() { mv.rooms[1].doppelwalkmap = true; }
  static double cs() { return mv.rooms[1].doppelwalkmap ? 10.0 : 20.0; }

  static void wall(int x1, int y1, int x2, int y2, int room = 1) {
    for (int x = x1; x <= x2; ++x)
      for (int y = y1; y <= y2; ++y) mv.rooms[room].walkmap[x][y].blocked = 1;
  }
  static bool blockedcell(TPoint p) {
    const MainVars& c = mv;
    return c.rooms[1].walkmap.get()[p.x][p.y].blocked != 0;
  }

  // A character of type `type` standing at the centre of cell (x, y).
  static Rroomchar& place(int slot, int x, int y, int type = 1) {
    Rroomchar& rc = mv.roomchars[slot];
    rc.instance = "c" + std::to_string(slot);
    rc.iswhere = "hall";
    rc.sourcenum = type;
    rc.position = {static_cast<float>((x - 0.5) * cs()), static_cast<float>((y - 0.5) * cs())};
    rc.walkto = {x, y};
    rc.lastpos = {x, y};
    rc.lastwalkto = {-1, -1};
    rc.lookto = 999;
    rc.zoom = 1.0;
    rc.moveable = true;
    rc.startdirection = 1;
    rc.aktion = 1;
    rc.boredcount1 = 1000;
    return rc;
  }
};

}  // namespace qv::testing
