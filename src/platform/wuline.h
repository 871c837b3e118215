// The pixels of an antialiased line (Xiaolin Wu's method): for each pixel, its
// position along the line (0 at the start, 1 at the end) and its coverage.
#pragma once

#include <functional>

#include "platform/canvas.h"

namespace qv {

// Integer coordinates name pixels. Each pixel is reported once or, at the two
// ends, once per share; pixels of coverage 0 are left out. Along its major axis
// the line is walked only from -1 to limit (the surface's side).
void wulinepixels(PointF from, PointF to, float limit,
                  const std::function<void(int x, int y, float along, float coverage)>& plot);

}  // namespace qv
