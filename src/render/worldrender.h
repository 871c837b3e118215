// The world pass of a frame: the loading screen during start-up, in game the
// current room with its parallax, background, objects, fx-shape reflections,
// the 48 depth layers of objects and characters, particles, the image
// sequence, room texts and lightning; then the transitions in every state.
#pragma once

#include "platform/canvas.h"

namespace qv {

// Once per drawn frame, onto the render target bound on canvas (which is the
// drawing canvas while it runs). loadingscreen: the frame began in a loading
// state (what the frame state step returned); the one-argument form takes it
// from the state now and moves nothing on.
void renderscene(Canvas& canvas, bool loadingscreen);
void renderscene(Canvas& canvas);

// The depth layer 1..48 of a depth in walk-map rows: rounded to the nearest
// whole number with an exact half rounded down, at least 1. A result above 48
// is returned as it is (such a character is not drawn).
int depthlayer(double depth);

}  // namespace qv
