// The speed of a scripted move toward a target, given as a level 0..9 or as a
// duration ending in "ms", turned into pixels per tick and each axis' share.
#pragma once

#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

struct MoveSetup {
  bool timed = false;    // the speed was a duration
  int movetime = 0;      // ms, when timed
  double movespeed = 0;  // pixels per tick on the longer axis; 9999 arrives at once
  TPoint2 speedxy;       // 1 on the longer axis (a tie counts as x)
  int ticks = 0;         // how long a source waiting for the move waits
};

// speed is the expanded field; dx and dy the distances still to go. While a
// cutscene is skipped every move arrives at once.
MoveSetup setupmove(std::string_view speed, double dx, double dy);

}  // namespace qv
