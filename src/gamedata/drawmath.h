// Rounding and colour arithmetic of the drawing routines: numbers that come
// from game state are made into pixels and ARGB colours without ever throwing,
// so one odd value cannot stop a frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "gamedata/tables.h"

namespace qv {

namespace detail {
inline int clampint(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  return v <= lo ? std::numeric_limits<int>::min()
                 : v >= hi ? std::numeric_limits<int>::max() : static_cast<int>(v);
}
}  // namespace detail

// Round (halves to the even neighbour) and Trunc for pixel values; a value that
// is no number counts as 0, one beyond Integer is held at its limit.
inline int roundpx(double v) { return detail::clampint(std::nearbyint(v)); }
inline int truncpx(double v) { return detail::clampint(std::trunc(v)); }

inline std::uint32_t lowbyte(long v) { return static_cast<std::uint32_t>(v) & 0xFFu; }

inline std::uint32_t argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green,
                          std::uint32_t blue) {
  return (alpha & 0xFFu) << 24 | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

// One channel lit by another: Round(a / 255 x b / 255 x 255).
inline std::uint32_t litchannel(long a, long b) {
  return lowbyte(roundpx(static_cast<double>(lowbyte(a)) / 255.0 *
                         static_cast<double>(lowbyte(b)) / 255.0 * 255.0));
}

// A red, green, blue triple as an opaque ARGB colour (the low byte of each).
template <class T>
std::uint32_t lightcolour(const Arr<T, 1, 3>& light) {
  return argb(0xFF, lowbyte(light[1]), lowbyte(light[2]), lowbyte(light[3]));
}

// Black with that alpha; callers add 0xFFFFFF for white.
inline std::uint32_t alphacolor(std::uint32_t alpha) { return (alpha & 0xFFu) << 24; }

}  // namespace qv
