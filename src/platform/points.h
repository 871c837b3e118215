// Points and rectangles in pixels, shared by the canvas and the game data.
#pragma once

namespace qv {

struct TPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TPoint2 {
  float x = 0;
  float y = 0;
  bool operator==(const TPoint2&) const = default;
};

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const TRect&) const = default;
};

}  // namespace qv
