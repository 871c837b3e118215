// Resizing the main window.
#include "host/windowresize.h"

#include "gamedata/mainvars.h"
#include "host/hostvars.h"
#include "host/windowgeometry.h"

namespace qv {

void windowresized(MainWindow& win, int width, int height) {
  if (width <= 0 || height <= 0) return;
  WindowGeometry& g = hv().geometry;
  if (g.clientwidth == width && g.clientheight == height) return;
  g.clientwidth = width;
  g.clientheight = height;
  // The composition draws the picture into the viewport, and the pointer
  // handlers and the scripts' pointer moves map through the same rectangle.
  g.viewport = fittedviewport(width, height, mv.screenwidth, mv.screenheight);
  mv.viewport = g.viewport;
  if (win.canvas) win.canvas->setwindowsize(width, height);
  // What the window showed is gone: the next frame is drawn even when the
  // game itself has not changed.
  win.redrawdue = true;
}

}  // namespace qv
