// Drawing an inventory list on the item grid of a panel room: each item's
// current image stretched over its cell, with its count when that is shown.
#pragma once

#include <cstdint>
#include <string_view>

#include "gamedata/records.h"

namespace qv {

// The first image of the item's current frame (state zustand, frame
// ani_pos[zustand]) under "ite"; nullptr when the state, frame or image is missing.
const Rimg* itemimage(const RItem& item);

// The list of character charname ("\"none\"": the character-less lists) chosen
// by inventorynum, from its scroll position, on the grid of room `room`. barheight
// and baroffset place the task bar's grid; colour (ARGB) tints the images; alpha
// is the counts' alpha; (offsetx, offsety) moves the grid (the coin interface).
void drawinventory(std::string_view charname, int room, int barheight, int baroffset,
                   std::uint32_t colour, int alpha, int offsetx, int offsety);

}  // namespace qv
