// A game state for the character commands: the interpreter's two rooms (hall
// with a normal walk map, yard with a double-resolution one), cells of 25 and
// 12.5 pixels, and three movable characters standing in the hall.
#pragma once

#include <string>

#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "script/scriptfixture.h"

namespace qv::testing {

class CharTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    mv.cellsize = 25;
    mv.halfcellsize = 12.5;
    mv.rooms[2].doppelwalkmap = true;
    mv.focuschar = "max";
    mv.characters[1].name = "hero";
    for (int i = 1; i <= 3; ++i) {
      Rroomchar& rc = mv.roomchars[i];
      rc.sourcenum = 1;
      rc.source = "hero";
      rc.moveable = true;
      rc.lookto = 999;
      rc.aktion = 1;
      rc.startdirection = 1;
      rc.lastwalkto = {-1, -1};
    }
    place(1, "hall", 5, 5);
    place(2, "hall", 20, 5);
    place(3, "hall", 40, 40);
  }

  // Stands character i at the centre of cell (x, y) of the named room.
  static void place(int i, const std::string& room, int x, int y) {
    Rroomchar& rc = mv.roomchars[i];
    rc.iswhere = room;
    const double cs = room == "yard" ? mv.halfcellsize : mv.cellsize;
    rc.position = {static_cast<float>((x - 0.5) * cs), static_cast<float>((y - 0.5) * cs)};
    rc.walkto = {x, y};
  }
  static void block(int room, int x, int y) { mv.rooms[room].walkmap[x][y].blocked = 1; }

  static Rroomchar& max() { return mv.roomchars[1]; }
  static Rroomchar& anna() { return mv.roomchars[2]; }
  static Rroomchar& bob() { return mv.roomchars[3]; }

  static bool logged(const std::string& text) {
    for (const std::string& line : mv.konsole.liste)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace qv::testing
