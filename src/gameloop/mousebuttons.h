// Mouse buttons: clicks and releases on what is under the pointer.
#pragma once

#include <string>

#include "gameloop/shiftstate.h"

namespace qv {

// button is "mbleft", "mbright", "mbmiddle" or empty for another button; x and
// y are window client pixels.
void mousedown(const std::string& button, TShiftState shift, int x, int y);
void mouserelease(const std::string& button, TShiftState shift, int x, int y);

}  // namespace qv
