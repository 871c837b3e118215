// The screen-effect passes: each draws one pass of a frame into the render
// target the frame tick (or the loader, or a room change) has begun on the
// canvas. Everything is in game pixels from the target's top-left corner.
#pragma once

#include "platform/canvas.h"

namespace qv {

// Copies of the scene: the one on screen now (member frameparity of the scene
// pair), and the one this frame has just drawn (the other member).
void copyrender(Canvas& canvas);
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
void warpspeedrender(Canvas& canvas);
void heatmask(Canvas& canvas);
void heatrender(Canvas& canvas);
void underwatermask(Canvas& canvas);
void underwaterrender(Canvas& canvas);
void shapecharrender0(Canvas& canvas);
void shapecharrender1(Canvas& canvas);
void shapemaskrender(Canvas& canvas);
void shapemaskapply(Canvas& canvas);

}  // namespace qv
