// The start-up state machine: "prepreloading" -> "preloading" -> "loading" ->
// "isloading" -> "loadingdone" -> "ingame". The logic tick moves the states
// that wait for the instance lock and run the loader; the drawn frames move the
// loading screen's fades. The host's frame tick calls the frame step before it
// draws the world; headless runs call it in place of drawing, so runs with and
// without a window agree. (The monitor effect's frame counter is the drawing's
// own: it moves when its bars are drawn.)
#pragma once

#include <functional>

namespace qv {

// One logic tick before the game runs: "prepreloading" (once the loading image
// has been drawn) takes the instance lock and moves on to "preloading";
// "loading" runs the game loader to its end. True once the game is "ingame".
bool startuptick();

// The loader "loading" runs: readgamedat, unless a test puts another in its
// place (empty: readgamedat again).
using GameLoader = std::function<void()>;
void setgameloader(GameLoader loader);

// One drawn frame: "preloading" fades the loading screen in (alpha 0..250 in
// steps of 10) and moves on to "loading"; "loadingdone" fades it out and moves
// on to "ingame". A loading image counts as drawn from the first frame of the
// loading screen. Nothing moves while a cutscene is skipped: no frame is drawn.
// True when the frame began in a loading state: its world pass draws the
// loading screen (the frame that ends the fade still draws it, at alpha 0).
bool framestatestep();

}  // namespace qv
