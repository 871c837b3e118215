// Walk maps drawn as text: one character per cell, rows top to bottom.
//   "."  walkable     "#"  blocked
//   "o"  walkable, with a cell script     "*"  blocked, with a cell script
// A drawing up to 96 x 48 cells gives the small grid, up to 192 x 96 the large
// one; cells the drawing leaves out are blocked.
#pragma once

#include <string>

namespace qv {

// The room's walk-map line: two characters per cell ("1" blocked, "1" script),
// column by column. Throws std::runtime_error naming the file and the line.
std::string walkmapline(const std::string& artfile);

}  // namespace qv
