// The pointer: its position in game coordinates, the thing under it and the
// "mouse"/"mouseout" events of what it enters and leaves.
#pragma once

#include "gameloop/shiftstate.h"

namespace qv {

// x and y are window client pixels, scaled by the viewport; shift is not read.
void mousemove(TShiftState shift, int x, int y);

}  // namespace qv
