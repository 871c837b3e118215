// The pointer as the X server has it now, apart from SDL's view of it (kept
// in a file of its own so that Xlib's macros stay out of the SDL code).
#pragma once

struct SDL_Window;

namespace qv {

// Where the pointer stands in the window's client area: true on X11 when the
// server tells it, false elsewhere (another video driver, another screen).
bool x11pointerinwindow(SDL_Window* window, int& x, int& y);

}  // namespace qv
