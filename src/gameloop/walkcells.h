// Walk-map cells: the cell size of a room, the cell a pixel lies in, the room a
// character stands in, and the blocked test of a room's walk map.
#pragma once

#include <string_view>

namespace qv {

// halfcellsize in a room with doppelwalkmap, else cellsize; cellsize for a
// room number outside the table.
double roomcellsize(int room);

// Trunc(p / cs) + 1. A cell size that is not positive, or a position far off
// the map, gives a cell well outside every grid instead of failing.
int pixelcell(double p, double cs);

// The first room 1..roomcount named name, else -1.
int roomnamed(std::string_view name);

// True where the room's walk map blocks (x, y); cells outside 1..192 x 1..96
// and rooms outside the table count as blocked.
bool walkmapblocked(int room, int x, int y);

}  // namespace qv
