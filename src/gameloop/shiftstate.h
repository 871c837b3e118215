// The modifier-key and mouse-button set the input routines receive.
#pragma once

namespace qv {

// Bits: 1 Shift, 2 Alt, 4 Ctrl, 8 left, 16 right, 32 middle button held.
using TShiftState = unsigned;

}  // namespace qv
