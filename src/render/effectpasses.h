// The screen-effect passes: each draws one pass of a frame into the render
// target the frame tick (or the loader, or a room change) has begun on the
// canvas. Everything is in game pixels from the target's top-left corner.
#pragma once

#include <vector>

#include "platform/canvas.h"

namespace qv {

// A copy of the scene this frame has just drawn (member frameparity ^ 1 of the
// scene pair; member frameparity is the one on screen now).
void copyrender2(Canvas& canvas);
// Black, then the scene on screen now: the last frame of a room, kept for the
// cross-fading transitions.
void copyrenderblack(Canvas& canvas);

// The generated textures, drawn once while loading: fresh grey noise, fresh
// colour noise, and scanlines every third row.
void noiserender(Canvas& canvas);
void colornoiserender(Canvas& canvas);
void scanlinerender(Canvas& canvas);

void pixelaterender(Canvas& canvas);

// Rows top .. bottom - 1.
struct RowSpan {
  int top, bottom;
  bool operator==(const RowSpan&) const = default;
};
using RowSpans = std::vector<RowSpan>;

// The composites laid over the scene just drawn: warpspeed's two ghosts of the
// scene on screen now; heat's and underwater's layers of the scene just drawn,
// taken from the copy copyrender2 put into the work target, each layer only on
// the rows its mask keeps (the heat rows of band 1 or 2; underwater band 1..4's
// rows between its erased stripes). The ghosts of warpspeed and heat change
// the scene's colour only, never its alpha, so they do not darken the frame.
void warpspeedrender(Canvas& canvas);
RowSpans heatmask(int selector);
void heatrender(Canvas& canvas);
RowSpans underwatermask(int band);
void underwaterrender(Canvas& canvas);
void shapecharrender0(Canvas& canvas);
void shapecharrender1(Canvas& canvas);
void shapemaskrender(Canvas& canvas);
void shapemaskapply(Canvas& canvas);

}  // namespace qv
