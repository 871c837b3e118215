// How one layer maps onto a single pass.
#include "platform/layerplan.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Corners in the order of a Quad around an upright rectangle, in any of its
// four orientations.
bool upright(const Quad& q) {
  for (const PointF& p : q)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
         q[0].x != q[1].x && q[0].y != q[3].y;
}

bool whole(float v) { return std::floor(v) == v; }

float length(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

std::optional<LayerPlan> planlayer(const Layer& layer, bool mipmapping) {
  const Quad& d = layer.dest;
  const Quad& s = layer.source;
  if (!upright(d) || !upright(s)) return std::nullopt;
  LayerPlan plan;
  plan.left = std::min(d[0].x, d[1].x);
  plan.right = std::max(d[0].x, d[1].x);
  plan.top = std::min(d[0].y, d[3].y);
  plan.bottom = std::max(d[0].y, d[3].y);
  plan.dest = d[0];
  plan.source = s[0];
  plan.scale = {(s[1].x - s[0].x) / (d[1].x - d[0].x), (s[3].y - s[0].y) / (d[3].y - d[0].y)};
  if (!layer.rowshift.empty()) {
    // Row tables move upright layers only.
    if (d[0].x > d[1].x || d[0].y > d[3].y) return std::nullopt;
    bool any = false;
    for (float dx : layer.rowshift) {
      if (!std::isfinite(dx)) continue;
      plan.minshift = any ? std::min(plan.minshift, dx) : dx;
      plan.maxshift = any ? std::max(plan.maxshift, dx) : dx;
      any = true;
    }
  }
  auto edge = [](float source, float dest, float scale) {
    if (scale != 1 && scale != -1) return true;
    const float t = source + (0.5f - dest) * scale;
    return std::floor(t) == t;
  };
  plan.edges = edge(s[0].y, d[0].y, plan.scale.y);
  if (layer.rowshift.empty()) {
    plan.edges = plan.edges || edge(s[0].x, d[0].x, plan.scale.x);
  } else {
    for (float dx : layer.rowshift)
      if (std::isfinite(dx)) plan.edges = plan.edges || edge(s[0].x, d[0].x + dx, plan.scale.x);
  }
  plan.wholepixel = plan.scale.x == 1 && plan.scale.y == 1 && whole(d[0].x) && whole(d[0].y) &&
                    whole(s[0].x) && whole(s[0].y) && layer.rowshift.empty();
  const bool minified = length(d[0], d[1]) < length(s[0], s[1]) * 0.999f ||
                        length(d[0], d[3]) < length(s[0], s[3]) * 0.999f;
  if (!minified || !mipmapping) return plan;
  // A mip-map level drawn at its own size: every destination pixel is one
  // texel of it, the mean of its block of the source.
  const float by = plan.scale.x;
  const bool block = (by == 2 || by == 4 || by == 8 || by == 16) && plan.scale.y == by &&
                     d[0].x < d[1].x && d[0].y < d[3].y && whole(d[0].x) && whole(d[0].y) &&
                     std::fmod(s[0].x, by) == 0 && std::fmod(s[0].y, by) == 0 &&
                     layer.rowshift.empty();
  if (!block) return std::nullopt;
  plan.grid = static_cast<int>(by) / 2;
  return plan;
}

}  // namespace qv
