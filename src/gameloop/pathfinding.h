// Walk-map path planning for room characters, and the conversions between the
// eight directions (1 up, then clockwise) and cell steps.
#pragma once

#include "gamedata/basetypes.h"

namespace qv {

// Plans the walk of room character c from cell (sx, sy) to cell (tx, ty) on
// the walk map of room r, other characters of the room standing in the way.
// The waypoints go to the character's steps[stepcount] down to steps[1] (the
// target) and lastwalkto. A blocked target sends the character to the last
// free cell its straight line reached (walkto changes, lastwalkto does not);
// a plan that fails keeps it where it is, or at the last waypoint found
// (walkto changes). Rebuilds mv.pathgrid and sets mv.curcellsize.
void findpath(int c, int sx, int sy, int r, int tx, int ty);

// The cell step of direction d; d above 8 or below 1 is wrapped once. Any
// other d leaves step as it is.
void dirdelta(int d, TPoint& step);

// The direction whose cell step is (dx, dy), else fallback.
int deltadir(int dx, int dy, int fallback);

}  // namespace qv
