// The frame composition: the finished scene and interface targets drawn into
// the window's viewport with the whole-picture effects (zoom, "drugged" corners,
// flip, mirror, negative, the bloom family, motion-blur ghosts, "classicdark")
// and the black bars outside the viewport.
#pragma once

#include "platform/canvas.h"

namespace qv {

// Draws into the window, which the caller has begun on the canvas. Reads the
// pair members frameparity of mv's targets, the effect state, fadestate,
// gamestate, linearfilter, the viewport and the monitor size. composed: a
// target holding this frame's composegamepicture, drawn in place of the scene
// and the interface into a window begun cleared to opaque black, which needs
// no bars drawn over it (-1: none).
void composeframe(Canvas& canvas, int composed = -1);

// In game with no effect of the composition changing the picture: the scene
// and the interface each go onto the viewport as they are, one over the other.
bool plaincomposition();

// plaincomposition() with the viewport larger or smaller than the game.
// Composed over each other at game size first, the scene and the interface
// reach the window in one scaled copy, the only draw there that covers the
// window.
bool plainpicture();

// The filtering the composition draws with (mip-maps on, linear filtering as
// the game chose); the passes drawn after it keep it.
void compositionfiltering(Canvas& canvas);

// The scene with the interface over it, at game size, into target (begun
// cleared): the picture composeframe draws when plainpicture() holds.
void composegamepicture(Canvas& canvas, int target);

// The "drugged" effect is switched off and all its corners are back at 0.
bool druggedatrest();

}  // namespace qv
