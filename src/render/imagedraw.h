// Drawing registered images and render targets: select the texture with its
// source corners, then map it onto the destination with one colour and a blend.
#pragma once

#include <cstdint>

#include "gamedata/records.h"
#include "platform/canvas.h"

namespace qv {

// The image-table entry of a slot, or nullptr for a slot outside the table or free.
const Rimg* imageslot(int slot);

// The whole image (0, 0)-(width, height) onto dest.
void drawimage(const Rimg& image, const Quad& dest, std::uint32_t colour, int blend);
// Part of the image (source in image pixels) onto dest.
void drawimagepart(const Rimg& image, const Quad& source, const Quad& dest,
                   std::uint32_t colour, int blend);
// Nothing for a slot that names no image.
void drawimageslot(int slot, const Quad& dest, std::uint32_t colour, int blend);

// A render target over the whole screen, white with that alpha, normal blend;
// nothing for target -1.
void drawtargetfullscreen(int target, std::uint32_t alpha);

}  // namespace qv
