// One drawn frame: the passes into the render targets, the composed window,
// then the logic ticks that are due.
#pragma once

#include "host/mainwindow.h"

namespace qv {

// The frame (the timer's frame handler; the loader calls it once per stage).
void TimerEvent(MainWindow& win);
// One logic tick (the timer's process handler): the game loop's processtick,
// then the close it asked for. No tick runs after the window closed or past
// the run's tick limit.
void logictick(MainWindow& win);

// Connects the frame timer's process handler to logictick.
void connecttimer(MainWindow& win);

}  // namespace qv
