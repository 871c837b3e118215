// Resizing the main window.
#include "host/windowresize.h"

#include "gamedata/mainvars.h"
#include "gameloop/hoverrefresh.h"
#include "gameloop/pointer.h"
#include "host/hostvars.h"
#include "host/windowgeometry.h"
#include "platform/windowevents.h"

namespace qv {

namespace {

// The picture moved under a pointer that has not: no pointer event comes, so
// its game position is worked out again from where it stands, as after a
// move, and the hover, the action line and the next click follow it.
void pointerfollowspicture(MainWindow& win) {
  int x = 0, y = 0;
  if (win.form && pointeroverwindow(win.form->sdlwindow(), x, y))
    mousemove(0, x, y);
  else
    hoverrefresh();
}

}  // namespace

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
  pointerfollowspicture(win);
  // What the window showed is gone: the next frame is drawn even when the
  // game itself has not changed.
  win.redrawdue = true;
}

}  // namespace qv
