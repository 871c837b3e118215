// The game state that moves once per drawn frame rather than per logic tick:
// the loading screen's fade with the start-up states it moves on, and the
// monitor effect's frame counter. The renderer calls this step where it draws
// the world; headless runs call it in place of drawing, so runs with and
// without a window agree.
#pragma once

namespace qv {

// One drawn frame: "preloading" fades the loading screen in (alpha 0..250 in
// steps of 10) and moves on to "loading"; "loadingdone" fades it out and moves
// on to "ingame". A loading image counts as drawn from the first frame of the
// loading screen. Nothing moves while a cutscene is skipped: no frame is drawn.
void framestatestep();

}  // namespace qv
