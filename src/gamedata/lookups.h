// Finding game elements by name and the cache of recently used number variables.
#pragma once

#include <string>
#include <string_view>

namespace qv {

int roomindex(std::string_view name);  // slot 1..1000, else -1
int objindex(std::string_view name);   // slot 1..2000, else -1
int charindex(std::string_view name);  // slot 1..300, else -1
// Member name in gfx.dat of an image: catalogue name + "." + extension, or "-1".
std::string mediafile(std::string_view name);
bool pushrecent(std::string_view name, int slot);

// The room in use (1..roomcount) of that name, else -1.
int roomnamed(std::string_view name);
// The walk-map cell size of a room: halfcellsize for half-size cells, else cellsize.
double roomcellsize(int room);

}  // namespace qv
