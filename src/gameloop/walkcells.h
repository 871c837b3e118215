// Walk-map cells: the cell size of a room, the cell a pixel lies in, the room a
// character stands in, and the blocked test of a room's walk map.
#pragma once

#include "gamedata/lookups.h"

#include <string_view>

namespace qv {


// Trunc(p / cs) + 1. A cell size that is not positive, or a position far off
// the map, gives a cell well outside every grid instead of failing.
int pixelcell(double p, double cs);


// True where the room's walk map blocks (x, y); cells outside 1..192 x 1..96
// and rooms outside the table count as blocked.
bool walkmapblocked(int room, int x, int y);

}  // namespace qv
