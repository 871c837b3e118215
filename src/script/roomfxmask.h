// The particle mask of a room: a bitmap of the room's size in which the
// four-corner areas of its active fx shapes of style 2 are black.
#pragma once

#include <optional>

#include "gamedata/records.h"

namespace qv {

inline constexpr bool maskfilled = true;  // black: a particle here ends
inline constexpr bool maskclear = false;

// Largest mask made, in pixels; a room claiming more gets none, with a message.
inline constexpr long long maxmaskpixels = 64LL * 1024 * 1024;

// Nothing when the room has no active shape of style 2 (or no usable size).
// Areas are filled by the even-odd rule at pixel centres.
std::optional<RBitmap> roomfxmask(const Rroom& room);

}  // namespace qv
