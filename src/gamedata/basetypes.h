// The plain value types the game data is made of: points, rectangles, colours and
// string lists, with the widths the game's files and saves rely on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

using Byte = std::uint8_t;
using ShortInt = std::int8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using TColor = std::uint32_t;  // 0x00BBGGRR, red in the low byte

// An ordered list of texts indexed from 0; texts are code-page byte strings.
using StringList = std::vector<std::string>;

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
