// Window geometry and viewport.
#include "host/windowgeometry.h"

#include <algorithm>

#include "gamedata/numbers.h"
#include "host/gameinfofile.h"

namespace qv {

namespace {

// Aspect in rounded hundredths: 1920 x 1080 gives 177.78, so 178; a height of 0 or less gives 0.
int aspect(int w, int h) { return h > 0 ? roundtoint(static_cast<double>(w) / h * 100) : 0; }

}  // namespace

TRect fittedviewport(int areawidth, int areaheight, int gamewidth, int gameheight) {
  const int areaaspect = aspect(areawidth, areaheight);
  const int gameaspect = aspect(gamewidth, gameheight);
  // A game without a positive size fills the whole area.
  if (gamewidth <= 0 || gameheight <= 0) return {0, 0, areawidth, areaheight};
  // Area wider than the game: pillarbox. For an area of 1920 x 1080 and a game of 640 x 480, h =
  // round(1080 / 480 x 640) = 1440, so the picture spans 240 to 1680; an odd h loses one pixel to
  // the halving.
  if (areaaspect > gameaspect) {
    const int h = roundtoint(static_cast<double>(areaheight) / gameheight * gamewidth);
    return {areawidth / 2 - h / 2, 0, areawidth / 2 + h / 2, areaheight};
  }
  if (areaaspect < gameaspect) {
    // Area taller than the game: letterbox. For 1280 x 1024 and a 640 x 360 game, v = 720, so the
    // picture spans 152 to 872.
    const int v = roundtoint(static_cast<double>(areawidth) / gamewidth * gameheight);
    return {0, areaheight / 2 - v / 2, areawidth, areaheight / 2 + v / 2};
  }
  return {0, 0, areawidth, areaheight};
}

WindowGeometry windowgeometry(int monitorwidth, int monitorheight, int gamewidth, int gameheight,
                              int windowmode, std::optional<TRect> usable) {
  WindowGeometry g;
  g.monitoraspect = aspect(monitorwidth, monitorheight);
  g.gameaspect = aspect(gamewidth, gameheight);
  if (windowmode <= 0) {
    g.fullscreen = true;
    g.multiple = 0;
    g.clientwidth = monitorwidth;
    g.clientheight = monitorheight;
    g.left = 0;
    g.top = 0;
    g.viewport = fittedviewport(monitorwidth, monitorheight, gamewidth, gameheight);
    return g;
  }
  // A window no larger than the largest game picture keeps the sizes in range.
  const int largest = std::max({gamewidth, gameheight, 1});
  // Integer division, so a game larger than maxgameside still gets a multiple of 1.
  windowmode = std::min(windowmode, std::max(1, maxgameside / largest));
  if (usable) {
    const int w = usable->right - usable->left;
    const int h = usable->bottom - usable->top;
    // The whole multiples that fit the work area, where a zero game side sets no limit: 1920 x
    // 1040 with a 640 x 480 game and mode 3 gives min(3, 2) = 2, so the window is 1280 x 960.
    const int fits = std::min(gamewidth > 0 ? w / gamewidth : windowmode,
                              gameheight > 0 ? h / gameheight : windowmode);
    windowmode = std::max(1, std::min(windowmode, fits));
  }
  g.multiple = windowmode;
  g.clientwidth = gamewidth * windowmode;
  g.clientheight = gameheight * windowmode;
  if (usable) {
    g.left = (usable->left + usable->right) / 2 - g.clientwidth / 2;
    g.top = (usable->top + usable->bottom) / 2 - g.clientheight / 2;
  } else {
    g.left = monitorwidth / 2 - g.clientwidth / 2;
    g.top = monitorheight / 2 - g.clientheight / 2;
  }
  // The client area is an exact multiple of the game, so the picture fills it without bars.
  g.viewport = {0, 0, g.clientwidth, g.clientheight};
  return g;
}

}  // namespace qv
