// Encoding a walk-map drawing as the room block's walk-map line.
#include "walkmapart.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace qv {

std::string walkmapline(const std::string& artfile) {
  std::ifstream in(artfile, std::ios::binary);
  if (!in) throw std::runtime_error(artfile + ": cannot be read");
  std::vector<std::string> rows;
  std::string line;
  std::size_t width = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The row is not yet pushed, so rows.size() + 1 is its one-based line number.
    for (char c : line)
      if (c != '.' && c != '#' && c != 'o' && c != '*')
        throw std::runtime_error(artfile + ", line " + std::to_string(rows.size() + 1) +
                                 ": a cell is one of . # o *");
    width = std::max(width, line.size());
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::size_t columns = 96, lines = 48;
  // Either bound past the small grid picks the large one, e.g. a 100 x 40 drawing gives 192 x 96.
  if (width > 96 || rows.size() > 48) columns = 192, lines = 96;
  if (width > columns || rows.size() > lines)
    throw std::runtime_error(artfile + ": a walk map has at most 192 x 96 cells");
  std::string out;
  out.reserve(columns * lines * 2);
  // Column by column, so the line holds columns * lines * 2 characters, 9216 for the small grid.
  for (std::size_t x = 0; x < columns; ++x) {
    for (std::size_t y = 0; y < lines; ++y) {
      // A cell past a short row or the last row counts as "#", giving "10".
      char c = y < rows.size() && x < rows[y].size() ? rows[y][x] : '#';
      out += (c == '#' || c == '*') ? '1' : '0';
      out += (c == 'o' || c == '*') ? '1' : '0';
    }
  }
  return out;
}

}  // namespace qv
