// Quad builders; corners are stored as floats like the framework's points.
#include "platform/quads.h"

namespace qv {

namespace {
// The corners are narrowed from double to float.
TPoint2 point(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

TPoint4 rectquad(double left, double top, double right, double bottom) {
  return {point(left, top), point(right, top), point(right, bottom), point(left, bottom)};
}

TPoint4 boundsquad(double left, double top, double width, double height) {
  return rectquad(left, top, left + width, top + height);
}

// The area's right and bottom edges are excluded, so a box that only touches an edge counts as
// outside. For example, left 0 and width 10 against area.left 10 is outside.
bool boxoutside(const TRect& area, double left, double top, double width, double height) {
  return left + width <= area.left || left >= area.right || top + height <= area.top ||
         top >= area.bottom;
}

// The left and right corners are swapped, so the image's top-left corner lands at the top right of
// the box.
TPoint4 mirrorquad(double left, double top, double width, double height) {
  return {point(left + width, top), point(left, top), point(left, top + height),
          point(left + width, top + height)};
}

}  // namespace qv
