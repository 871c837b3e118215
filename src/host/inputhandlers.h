// The main window's input handlers: window events forwarded at once to the
// pointer, mouse-button and keyboard routines of the game loop.
#pragma once

#include "host/mainwindow.h"
#include "platform/windowevents.h"

namespace qv {

// One event of the window; a close event goes to the close handler.
void handlewindowevent(MainWindow& win, const WindowEvent& event);

}  // namespace qv
