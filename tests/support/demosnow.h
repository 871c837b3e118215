// The demo's snow in a screenshot: its flakes (#e8f0ff at 7/8 under the
// garden's bluish light) are pale blue, where nothing else the demo draws in
// the garden is, so pictures of different ticks can be compared apart from it.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::test {

inline bool snowflakepixel(std::uint32_t argb) {
  const int red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  return blue > 140 && blue > red + 30 && blue > green + 25;
}

// Two equal-sized pixel runs are the same wherever neither shows a flake.
inline bool sameapartfromsnow(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !snowflakepixel(a[i]) && !snowflakepixel(b[i])) return false;
  return true;
}

}  // namespace qv::test
