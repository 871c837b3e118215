// Mouse buttons: clicks and releases on what is under the pointer.
#pragma once

#include "gameloop/shiftstate.h"
#include "platform/windowevents.h"

namespace qv {

// x and y are window client pixels.
void mousedown(MouseButton button, TShiftState shift, int x, int y);
void mouserelease(MouseButton button, TShiftState shift, int x, int y);

}  // namespace qv
