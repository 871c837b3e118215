// One drawn frame: the passes into the render targets, the composed window,
// then the logic ticks that are due.
#pragma once

#include "host/mainwindow.h"
#include "platform/canvas.h"

namespace qv {

// The frame (the timer's frame handler; the loader calls it once per stage).
void TimerEvent(MainWindow& win);
// One logic tick (the timer's process handler): the game loop's processtick,
// then the close it asked for. No tick runs after the window closed or past
// the run's tick limit.
void logictick(MainWindow& win);

// The passes of one frame into the render targets, before composing: the fx
// shapes, the world, the effect passes, the motion-blur ghost and the
// interface. loadingscreen draws the loading screen under the world.
void renderpasses(Canvas& canvas, bool loadingscreen);

// After frames drawn straight onto the picture shown, the members shown of
// the scene and interface pairs hold an older frame: they get the picture
// shown (the scene and the interface of now, with the fx shapes that picture
// read), for what reads them (the paired frames' composition, the room
// change's frozen frame, a slide). Nothing otherwise.
void keepshownframe(Canvas& canvas);

// Connects the frame timer's process handler to logictick.
void connecttimer(MainWindow& win);

}  // namespace qv
