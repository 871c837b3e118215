// The canvas that draws nothing.
#include "platform/nullcanvas.h"

#include <algorithm>

namespace qv {

// Negative sizes are stored as 0, so readwindow never asks for an image with a negative side.
void NullCanvas::setwindowsize(int width, int height) {
  windowwidth_ = std::max(width, 0);
  windowheight_ = std::max(height, 0);
}

// Returns the index of the first new target. A side below 1 is kept as 1, and width and height are
// ignored.
int NullCanvas::addtargets(int count, int side, int, int) {
  const int first = targetcount();
  for (int i = 0; i < count; ++i) sides_.push_back(std::max(side, 1));
  return first;
}

int NullCanvas::targetside(int target) const {
  return target >= 0 && target < targetcount() ? sides_[static_cast<std::size_t>(target)] : 0;
}

// An unknown target gives a side of 0, so the image is 0 x 0.
Image NullCanvas::readtarget(int target) {
  const int side = targetside(target);
  return Image(side, side);
}

}  // namespace qv
