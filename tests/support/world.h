// The game world most fixtures start from, set up in small steps on the fresh
// state resetmainvars() leaves: the screen, the rooms, the walk cells and the
// game in play. Each step sets only what it names.
#pragma once

#include <initializer_list>

#include "gamedata/mainvars.h"

namespace qv::test {

// A game screen of width x height pixels.
inline void gamescreen(int width = 640, int height = 480) {
  mv.screenwidth = width;
  mv.screenheight = height;
}

// The room on the screen fully shown: no fade running.
inline void fadedin() { mv.fadestate = FadeState::voll; }

// The game in play with its room fully shown.
inline void ingame() {
  mv.gamestate = GameState::ingame;
  fadedin();
}

// Rooms 1, 2, ... with these names, and room `shown` the current one (0: the
// current room stays as it is).
inline void rooms(std::initializer_list<const char*> names, int shown = 1) {
  int n = 0;
  for (const char* name : names) mv.rooms[++n].name = name;
  mv.roomcount = n;
  if (shown > 0) mv.currentroom = shown;
}

// Walk cells of size pixels: the game's, the current room's, and half of it
// for rooms of half-size cells.
inline void walkcells(int size) {
  mv.cellsize = size;
  mv.halfcellsize = size / 2.0;
  mv.curcellsize = size;
}

}  // namespace qv::test
