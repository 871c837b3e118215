// The walk step: the next move of a walking room character toward its
// waypoint, sliding past other characters and the walk map's walls.
#pragma once

#include "gamedata/basetypes.h"

namespace qv {

// For room character c standing exactly on cell (cx, cy) and walking to
// target (its walkto): keeps the plan of findpath up to date and gives the
// move in step, each axis -2..2 (two cells where two steps on one axis and
// one on the other make a shallow diagonal); (0, 0) at the target, without a
// waypoint, without a room, or when every way ahead is blocked (then the
// plan is made again).
void walkstep(int c, int cx, int cy, TPoint& step, TPoint target);

}  // namespace qv
