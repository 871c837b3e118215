// Each axis' share of a straight move toward a target: the longer axis moves
// the whole speed a tick and the other its part of it, so that both arrive
// together. The moving commands set it when a move starts, and a save's reader
// rebuilds it from the loaded position and target, since the file keeps only
// the speed.
#pragma once

#include <cmath>

#include "gamedata/basetypes.h"

namespace qv {

// dx and dy are the distances still to go; a tie counts as x.
inline TPoint2 moveshare(double dx, double dy) {
  dx = std::fabs(dx);
  dy = std::fabs(dy);
  if (dy > dx) return {static_cast<float>(dx / dy), 1};
  return {1, dx > 0 ? static_cast<float>(dy / dx) : 0.0f};
}

}  // namespace qv
