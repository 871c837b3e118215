// One drawn frame: the passes into the render targets, the composed window,
// then the logic ticks that are due.
#pragma once

#include "host/mainwindow.h"

namespace qv {

// The frame (the timer's frame handler; the loader calls it once per stage).
void TimerEvent(MainWindow& win);
// One logic tick (the timer's process handler): tickcount 0..49, then the
// per-tick processing.
void processtick(MainWindow& win);

// Connects the frame timer's process handler to processtick.
void connecttimer(MainWindow& win);

}  // namespace qv
