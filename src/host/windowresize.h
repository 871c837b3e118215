// The main window after its size changed: the canvas draws into the new size
// and the game picture, scaled to fit it, fills the viewport the pointer is
// mapped through; the pointer's game position follows the picture.
#pragma once

#include "host/mainwindow.h"

namespace qv {

// The window's drawing area is now width x height pixels.
void windowresized(MainWindow& win, int width, int height);

}  // namespace qv
