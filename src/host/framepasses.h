// The drawing passes of a frame, each drawing one render target that the frame
// tick has begun on the canvas. The world pass is the renderer's; the others are
// filled in as their routines are built, and an empty pass draws nothing.
#pragma once

#include <functional>

#include "platform/canvas.h"
#include "render/overlayrender.h"
#include "render/worldrender.h"

namespace qv {

struct FramePasses {
  using Pass = std::function<void(Canvas&)>;
  Pass scenepass = renderscene;  // the world, which also moves the start-up states on
  Pass overlaypass = renderoverlay;  // the interface
  // The screen-effect passes.
  Pass copyrender, copyrender2, pixelaterender;
  Pass warpspeedrender;
  Pass heatmask, heatrender;
  Pass underwatermask, underwaterrender;
  Pass shapecharrender0, shapecharrender1, shapemaskrender, shapemaskapply;
};

FramePasses& framepasses();

}  // namespace qv
