// The four-corner quads the renderer draws images with, corners in the order
// top left, top right, bottom right, bottom left of the drawn image.
#pragma once

#include <array>

#include "platform/points.h"

namespace qv {

using TPoint4 = std::array<TPoint2, 4>;

TPoint4 rectquad(double left, double top, double right, double bottom);
TPoint4 boundsquad(double left, double top, double width, double height);
// True when the box at left, top of that width and height covers nothing of
// area: drawing it there changes no pixel inside area.
bool boxoutside(const TRect& area, double left, double top, double width, double height);
// The image mirrored left to right.
TPoint4 mirrorquad(double left, double top, double width, double height);

}  // namespace qv
