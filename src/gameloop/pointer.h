// The pointer: its position in game coordinates, the thing under it and the
// "mouse"/"mouseout" events of what it enters and leaves.
#pragma once

#include "gamedata/basetypes.h"
#include "gameloop/shiftstate.h"

namespace qv {

// x and y are window client pixels, scaled by the viewport; shift is not read.
void mousemove(TShiftState shift, int x, int y);

// The window position of the last pointer move the game saw (also one before
// play began), for running the hover again where the pointer stands; the
// viewport's centre before any.
TPoint lastpointerposition();
// A window position in game-screen pixels, scaled by the viewport.
TPoint ingamepixels(TPoint window);

// What newly shown choices have under a pointer that has not moved: the menu's
// item or "Really?" answer, and the text-scene row. Only that choice is set;
// the hover target and its events wait for the next pointer move or click.
void menuhoverhere();
void textrowhere();

}  // namespace qv
