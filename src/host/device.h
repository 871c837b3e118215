// The graphics device of the main window: made on the first frame, its
// resources (the system font, the loading and hole pictures, the render
// targets), its failure message and its release.
#pragma once

#include <string>

#include "host/mainwindow.h"

namespace qv {

// Makes the device objects once (the canvas on the form's OpenGL context, or
// the test's canvas); true when they exist.
bool devicecreate(MainWindow& win);
// True when the device is ready to draw: the first call starts it and makes
// its resources; a device that cannot start is at fault from then on.
bool deviceconnect(MainWindow& win);
// Stops the frame timer and frees the device's objects.
void devicedestroy(MainWindow& win);
// Stops the frame timer, shows the failure message and closes the window.
void devicefailed(MainWindow& win);

// The device's resources; false when the system font could not be loaded,
// with why saying which file and what is wrong with it.
bool createresources(MainWindow& win, std::string& why);
// The render targets, sized to the next power of two of the larger game side
// (at least 1024). Storage is made when a target is first used.
void createrendertargets(Canvas& canvas);

// "Could not initialize Render Device. " + the system's version + " " + devicename.
std::string devicefailmessage();

}  // namespace qv
