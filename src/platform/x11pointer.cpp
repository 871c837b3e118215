// The X server asked for the pointer.
#include "platform/x11pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace qv {

bool x11pointerinwindow(SDL_Window* window, int& x, int& y) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // An answer comes only for an X11 window; a null window, a failed query or another subsystem
  // gives false.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0, child = 0;
  int rootx = 0, rooty = 0, wx = 0, wy = 0;
  unsigned int buttons = 0;
  // XQueryPointer fails when the pointer is on another screen; wx and wy are relative to the
  // window's own origin.
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootx, &rooty, &wx,
                     &wy, &buttons))
    return false;
  x = wx;
  y = wy;
  return true;
#else
  (void)window, (void)x, (void)y;
  return false;
#endif
}

}  // namespace qv
