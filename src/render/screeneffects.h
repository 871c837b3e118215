// The last stage of the world pass: the full-screen effects and side bars drawn
// over the room, and the room-transition patterns and cross-fade drawn in
// every state, onto the drawing canvas.
#pragma once

namespace qv {

void drawfullscreeneffects();
void drawtransitions();

}  // namespace qv
