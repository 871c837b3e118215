// Walk-map cells shared by the planner, the walk step and the per-tick walking.
#include "gameloop/walkcells.h"

#include <algorithm>
#include <cmath>

#include "gamedata/mainvars.h"

namespace qv {

namespace {

// Far outside every grid, yet well inside Integer.
constexpr double farcell = 1.0e6;

}  // namespace

int pixelcell(double p, double cs) {
  double q = cs > 0 ? p / cs : -farcell;
  if (std::isnan(q)) q = -farcell;
  return static_cast<int>(std::trunc(std::clamp(q, -farcell, farcell))) + 1;
}

bool walkmapblocked(int room, int x, int y) {
  const MainVars& c = mv;
  if (!c.rooms.valid(room) || x < 1 || x > walkmapwidth || y < 1 || y > walkmapheight) return true;
  return c.rooms[room].walkmap.get()[x][y].blocked != 0;
}

}  // namespace qv
