// The frame composition: the finished scene and interface targets drawn into
// the window's viewport with the whole-picture effects (zoom, "drugged" corners,
// flip, mirror, negative, the bloom family, motion-blur ghosts, "classicdark")
// and the black bars outside the viewport.
#pragma once

#include "platform/canvas.h"

namespace qv {

// Draws into the window, which the caller has begun on the canvas. Reads the
// pair members frameparity of mv's targets, the effect state, fadestate,
// gamestate, linearfilter, the viewport and the monitor size.
void composeframe(Canvas& canvas);

// The "drugged" effect is switched off and all its corners are back at 0.
bool druggedatrest();

}  // namespace qv
