// How one layer of a stack maps onto a single pass: its destination rectangle
// and the linear map from surface pixels to source texels, or nothing when the
// layer is no upright rectangle drawn from an upright rectangle (such a stack
// is drawn layer by layer).
#pragma once

#include <optional>

#include "platform/canvas.h"

namespace qv {

struct LayerPlan {
  // The destination rectangle, its row shifts left out.
  float left = 0, top = 0, right = 0, bottom = 0;
  // A pixel centre p samples texel (p - dest) * scale + source.
  PointF dest{}, source{};
  PointF scale{};
  // A reduction by a power of two drawn mip-mapped: the source is the mean of
  // each block of 2 grid x 2 grid texels (0: one sample).
  int grid = 0;
  // Moved by whole pixels, 1:1: every pixel samples one texel's centre.
  bool wholepixel = false;
  // Some pixel centre samples the edge between two texels (a tie for point
  // sampling); scaled layers are taken to.
  bool edges = false;
  // The least and greatest row shift (0 without a table).
  float minshift = 0, maxshift = 0;
};

// mipmapping: the canvas's switch; a layer drawn smaller than its source is
// then drawn from mip-maps, which a pass can stand for only where each
// destination pixel is the mean of a whole block of source texels.
std::optional<LayerPlan> planlayer(const Layer& layer, bool mipmapping);

}  // namespace qv
