// The main window's size and place, and the viewport the game picture fills:
// a window at a whole multiple of the game size, or the whole monitor with
// bars beside (pillarbox) or above and below (letterbox) the picture.
#pragma once

#include <optional>

#include "gamedata/basetypes.h"
#include "host/hostvars.h"

namespace qv {

// windowmode 0: full screen; n > 0: a window at n times the game size, centred.
// A window is never larger than maxgameside on a side (the multiple is cut).
// With the desktop's usable area (its work area, without panels and task bars)
// the multiple is cut further to the largest that fits it, at least 1, and the
// window is centred in that area; multiple tells the one used.
// The monitor's own mode is never changed.
WindowGeometry windowgeometry(int monitorwidth, int monitorheight, int gamewidth, int gameheight,
                              int windowmode, std::optional<TRect> usable = std::nullopt);

// The game picture in a drawing area of the size given: the whole area when
// the two aspects (rounded to hundredths) are equal, else as large as fits,
// centred, with bars on the two sides it leaves free.
TRect fittedviewport(int areawidth, int areaheight, int gamewidth, int gameheight);

}  // namespace qv
