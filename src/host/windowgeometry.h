// The main window's size and place, and the viewport the game picture fills:
// a window at a whole multiple of the game size, or the whole monitor with
// bars beside (pillarbox) or above and below (letterbox) the picture.
#pragma once

#include "host/hostvars.h"

namespace qv {

// windowmode 0: full screen; n > 0: a window at n times the game size, centred.
// A window is never larger than maxgameside on a side (the multiple is cut).
// The monitor's own mode is never changed.
WindowGeometry windowgeometry(int monitorwidth, int monitorheight, int gamewidth, int gameheight,
                              int windowmode);

}  // namespace qv
