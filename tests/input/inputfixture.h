// Shared set-up of the input tests: a 640 x 480 game in "ingame" with the room
// "hall" shown, 20-pixel walk cells and an object type 50 x 40 pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gamedata/mainvars.h"
#include "support/world.h"

namespace qv::testing {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetmainvars();
    test::ingame();
    test::gamescreen();
    mv.viewport = {0, 0, 640, 480};
    test::rooms({"hall"});
    mv.cellsize = 20;
    mv.gameobjs[1].width = 50;
    mv.gameobjs[1].height = 40;
    mv.mousestate.currentbefehl = 1;
  }

  // Placed object n of room at (x, y), hovered through its script.
  static Rroomobj& placeobject(int room, int n, float x, float y, std::string script = "") {
    Rroom& r = mv.rooms[room];
    r.maxobj = std::max(r.maxobj, n);
    Rroomobj& o = r.objekt[n];
    o.instance = "o" + std::to_string(n);
    o.sourcenum = 1;
    o.zustand = 1;
    o.inst_zustand = -1;
    o.position = {x, y};
    o.skript = {script.empty() ? "on (mouse) { setnum(v;1) }" : script};
    return o;
  }

  // Room character n standing in the hall, 40 x 80 with its feet at (x, y).
  static Rroomchar& placechar(int n, float x, float y, std::string script = "") {
    mv.characters[1].width[1] = 40;
    mv.characters[1].height[1] = 80;
    mv.characters[1].middle[1] = {20, 80};
    Rroomchar& c = mv.roomchars[n];
    c.instance = "c" + std::to_string(n);
    c.iswhere = "hall";
    c.sourcenum = 1;
    c.aktion = 1;
    c.zoom = 1;
    c.position = {x, y};
    c.charskript = {script.empty() ? "on (mouse) { setnum(v;2) }" : script};
    return c;
  }

  static bool queued(const std::string& text) {
    for (const std::string& e : mv.eventqueue)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace qv::testing
