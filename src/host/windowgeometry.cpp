// Window geometry and viewport.
#include "host/windowgeometry.h"

#include <algorithm>

#include "gamedata/numbers.h"
#include "host/gameinfofile.h"

namespace qv {

namespace {

int aspect(int w, int h) { return h > 0 ? roundtoint(static_cast<double>(w) / h * 100) : 0; }

}  // namespace

WindowGeometry windowgeometry(int monitorwidth, int monitorheight, int gamewidth, int gameheight,
                              int windowmode) {
  WindowGeometry g;
  g.monitoraspect = aspect(monitorwidth, monitorheight);
  g.gameaspect = aspect(gamewidth, gameheight);
  if (windowmode <= 0) {
    g.fullscreen = true;
    g.clientwidth = monitorwidth;
    g.clientheight = monitorheight;
    g.left = 0;
    g.top = 0;
    if (g.monitoraspect > g.gameaspect) {
      const int h = roundtoint(static_cast<double>(monitorheight) / gameheight * gamewidth);
      g.viewport = {monitorwidth / 2 - h / 2, 0, monitorwidth / 2 + h / 2, g.clientheight};
    } else if (g.monitoraspect < g.gameaspect) {
      const int v = roundtoint(static_cast<double>(monitorwidth) / gamewidth * gameheight);
      g.viewport = {0, monitorheight / 2 - v / 2, g.clientwidth, monitorheight / 2 + v / 2};
    } else {
      g.viewport = {0, 0, g.clientwidth, g.clientheight};
    }
    return g;
  }
  // A window no larger than the largest game picture keeps the sizes in range.
  const int largest = std::max({gamewidth, gameheight, 1});
  windowmode = std::min(windowmode, std::max(1, maxgameside / largest));
  g.clientwidth = gamewidth * windowmode;
  g.clientheight = gameheight * windowmode;
  g.left = monitorwidth / 2 - g.clientwidth / 2;
  g.top = monitorheight / 2 - g.clientheight / 2;
  g.viewport = {0, 0, g.clientwidth, g.clientheight};
  return g;
}

}  // namespace qv
