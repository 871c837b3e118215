// Rules shared by every canvas.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>

namespace qv {

int scenetargetside(int gamewidth, int gameheight) {
  const int side = std::max(gamewidth, gameheight);
  int s = 1024;
  while (s < side && s < (1 << 30)) s *= 2;
  return s;
}

void Canvas::drawlayers(std::span<const Layer> layers) {
  for (const Layer& l : layers) {
    if (l.rowshift.empty()) {
      usetarget(l.target, l.source);
      texmap(l.dest, colors4(l.colour), l.blend);
      continue;
    }
    // Each run of rows with the same shift as one quad.
    const float top = l.dest[0].y, bottom = l.dest[2].y;
    const float vscale = bottom > top ? (l.source[2].y - l.source[0].y) / (bottom - top) : 0.0f;
    const int first = std::max(static_cast<int>(std::ceil(top)), 0);
    const int end = std::min(static_cast<int>(std::ceil(bottom)),
                             static_cast<int>(l.rowshift.size()));
    auto at = [&](int y) { return l.rowshift[static_cast<std::size_t>(y)]; };
    for (int y = first; y < end;) {
      const float dx = at(y);
      int next = y + 1;
      while (next < end && at(next) == dx) ++next;
      if (std::isfinite(dx)) {
        const float y0 = static_cast<float>(y), y1 = static_cast<float>(next);
        usetarget(l.target, rectquad(l.source[0].x, l.source[0].y + (y0 - top) * vscale,
                                     l.source[2].x, l.source[0].y + (y1 - top) * vscale));
        texmap(rectquad(l.dest[0].x + dx, y0, l.dest[2].x + dx, y1), colors4(l.colour), l.blend);
      }
      y = next;
    }
  }
}

void Canvas::layerover(int from, int copy, const Quad& area, std::span<const Layer> layers) {
  begintarget(copy, 0, true);
  usetarget(from, area);
  texmap(area, colors4(0xFFFFFFFFu), beNormal);
  begintarget(from, 0, false);
  drawlayers(layers);
}

}  // namespace qv
