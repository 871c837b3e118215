// The pixels of an antialiased line.
#include "platform/wuline.h"

#include <cmath>
#include <utility>

namespace qv {

namespace {

// The fractional part is taken with floor, so for negative v it still lies in [0, 1): fpart(-0.25)
// is 0.75.
float fpart(float v) { return v - std::floor(v); }
float rfpart(float v) { return 1.0f - fpart(v); }

}  // namespace

void wulinepixels(PointF from, PointF to, float limit,
                  const std::function<void(int, int, float, float)>& plot) {
  float x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  // Non-finite ends give no pixels at all, and neither does a line whose two ends coincide.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return;
  if (x0 == x1 && y0 == y1) return;
  // A steep line has its axes swapped so that the walk always steps along the major axis; emit
  // swaps them back when it plots.
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  // The walk runs toward growing x; emit flips along for a reversed line, so 0 still marks `from`.
  const bool reversed = x0 > x1;
  if (reversed) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const float dx = x1 - x0;
  const float gradient = dx == 0 ? 1.0f : (y1 - y0) / dx;

  auto emit = [&](float x, float y, float coverage) {
    if (coverage <= 0 || std::fabs(x) > 1e8f || std::fabs(y) > 1e8f) return;
    // The share of the major-axis run, clamped to [0, 1]: with x0 = 2 and dx = 4, column 3 gives
    // 0.25.
    float along = dx == 0 ? 0.0f : (x - x0) / dx;
    along = std::fmin(1.0f, std::fmax(0.0f, along));
    if (reversed) along = 1.0f - along;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (steep)
      plot(iy, ix, along, coverage);
    else
      plot(ix, iy, along, coverage);
  };

  // The two ends: partial coverage along the line as well as across it.
  const float xend0 = std::floor(x0 + 0.5f);
  const float yend0 = y0 + gradient * (xend0 - x0);
  // How much of the end column the line covers along its axis: x0 = 2.2 gives xend0 = 2 and xgap0
  // = rfpart(2.7) = 0.3.
  const float xgap0 = rfpart(x0 + 0.5f);
  emit(xend0, std::floor(yend0), rfpart(yend0) * xgap0);
  emit(xend0, std::floor(yend0) + 1, fpart(yend0) * xgap0);

  const float xend1 = std::floor(x1 + 0.5f);
  const float yend1 = y1 + gradient * (xend1 - x1);
  const float xgap1 = fpart(x1 + 0.5f);
  // When both ends round to the same column, only the start's pixels are reported, so none is
  // reported twice.
  if (xend1 != xend0) {
    emit(xend1, std::floor(yend1), rfpart(yend1) * xgap1);
    emit(xend1, std::floor(yend1) + 1, fpart(yend1) * xgap1);
  }

  // Pixels past the surface are walked no further than its edge.
  const float first = std::fmax(xend0 + 1, -1.0f);
  const float last = std::fmin(xend1 - 1, limit);
  for (float x = first; x <= last; x += 1) {
    // The line's height at column x is split between two rows by its fraction: 3.25 gives row 3 a
    // coverage of 0.75 and row 4 a coverage of 0.25.
    const float intery = yend0 + gradient * (x - xend0);
    emit(x, std::floor(intery), rfpart(intery));
    emit(x, std::floor(intery) + 1, fpart(intery));
  }
}

}  // namespace qv
