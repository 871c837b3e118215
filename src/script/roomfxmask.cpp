// Scanline fill of the shapes' quadrilaterals; a shape's corners may cross or
// lie outside the room, which clips them.
#include "script/roomfxmask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"

namespace qv {

namespace {

bool masks(const Rfxshape& s) { return s.active && s.style == 2; }

void fillquad(RBitmap& bmp, const Arr<TPoint, 1, 4>& corners) {
  std::vector<double> crossings;
  for (int y = 0; y < bmp.height; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (int i = 1; i <= 4; ++i) {
      const TPoint& a = corners[i];
      const TPoint& b = corners[i % 4 + 1];
      if ((a.y <= cy) == (b.y <= cy)) continue;  // the edge does not cross this row
      crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre lies between the pair.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
      const int to = std::min(bmp.width, static_cast<int>(std::ceil(crossings[i + 1] - 0.5)));
      if (from >= to) continue;
      // Whole words at a time: the mask is a bit vector.
      const auto row = bmp.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bmp.width;
      std::fill(row + from, row + to, maskfilled);
    }
  }
}

}  // namespace

std::optional<RBitmap> roomfxmask(const Rroom& room) {
  if (std::none_of(room.fxshape.begin(), room.fxshape.end(), masks)) return std::nullopt;
  if (room.width <= 0 || room.height <= 0 ||
      static_cast<long long>(room.width) * room.height > maxmaskpixels) {
    logengine("Room " + room.name + " gets no particle mask: its size " + inttostr(room.width) +
              " x " + inttostr(room.height) + " is out of range");
    return std::nullopt;
  }
  RBitmap bmp;
  bmp.width = room.width;
  bmp.height = room.height;
  bmp.pixels.assign(static_cast<std::size_t>(room.width) * static_cast<std::size_t>(room.height),
                    maskclear);
  for (const Rfxshape& s : room.fxshape)
    if (masks(s)) fillquad(bmp, s.ecken);
  return bmp;
}

}  // namespace qv
