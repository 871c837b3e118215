// The drawing passes of a frame, each drawing one render target that the frame
// tick has begun on the canvas. The renderer fills them; an empty pass draws
// nothing.
#pragma once

#include <functional>

#include "platform/canvas.h"

namespace qv {

struct FramePasses {
  using Pass = std::function<void(Canvas&)>;
  Pass scenepass;    // the world (renderscene)
  Pass overlaypass;  // the interface (renderoverlay)
  // The screen-effect passes.
  Pass copyrender, copyrender2, pixelaterender;
  Pass warpspeedrender;
  Pass heatmask, heatrender;
  Pass underwatermask, underwaterrender;
  Pass shapecharrender0, shapecharrender1, shapemaskrender, shapemaskapply;
};

FramePasses& framepasses();

}  // namespace qv
