// The walk step: one or two cells toward the current waypoint. Other
// characters (slots 1..127) are avoided here by sliding; the planner only
// routes round them.
#include "gameloop/walkstep.h"

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/pathfinding.h"
#include "gameloop/walkcells.h"

namespace qv {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// The feet of the other characters standing in the room.
class Occupied {
 public:
  Occupied(int c, int room) : halfcells_(mv.rooms[room].doppelwalkmap) {
    const MainVars& cv = mv;
    const std::string& name = cv.rooms[room].name;
    const double cs = roomcellsize(room);
    for (int j = 1; j <= 127; ++j) {
      const Rroomchar& other = cv.roomchars[j];
      if (j == c || other.instance.empty() || other.iswhere != name) continue;
      if (cv.characters.valid(other.sourcenum) && cv.characters[other.sourcenum].ghost) continue;
      feet_.push_back({pixelcell(other.position.x, cs), pixelcell(other.position.y, cs)});
    }
  }

  // Three cells in a row; in a room of half-size cells the 3 x 3 around the
  // feet and one more cell on each side.
  bool contains(int x, int y) const {
    for (const TPoint& f : feet_) {
      const int dx = x - f.x, dy = y - f.y;
      if (halfcells_) {
        if ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) || (dy == 0 && (dx == 2 || dx == -2)))
          return true;
      } else if (dy == 0 && dx >= -1 && dx <= 1) {
        return true;
      }
    }
    return false;
  }

 private:
  bool halfcells_;
  std::vector<TPoint> feet_;
};

class Stepper {
 public:
  Stepper(int room, const Occupied& occupied) : room_(room), occupied_(occupied) {}

  bool free(int x, int y) const { return !walkmapblocked(room_, x, y) && !occupied_.contains(x, y); }

  // The move s from (x, y), turned into a slide along what is in the way;
  // false when it is blocked every way.
  bool slide(int x, int y, TPoint& s) const {
    if (s == TPoint{} || free(x + s.x, y + s.y)) return true;
    if (s.y != 0 && free(x, y + s.y)) {
      s.x = 0;
      return true;
    }
    if (s.x != 0 && free(x + s.x, y)) {
      s.y = 0;
      return true;
    }
    return false;
  }

 private:
  int room_;
  const Occupied& occupied_;
};

// Twice the first step on an axis where both steps go the same way and the
// other axis moves in exactly one of them.
int combined(int s, int t, int sother, int tother) {
  if (s == t && s != 0 && ((sother == 0) != (tother == 0))) return 2 * s;
  return s;
}

}  // namespace

void walkstep(int c, int cx, int cy, TPoint& step, TPoint target) {
  step = {0, 0};
  if (!mv.roomchars.valid(c) || TPoint{cx, cy} == target) return;
  Rroomchar& ch = mv.roomchars[c];
  const int room = roomnamed(ch.iswhere);
  if (room < 1) return;
  auto replan = [&] { findpath(c, cx, cy, room, target.x, target.y); };

  if (ch.lastwalkto != ch.walkto) replan();
  if (ch.stepcount > 0 && ch.steps.valid(ch.stepcount) && ch.steps[ch.stepcount] == TPoint{cx, cy})
    --ch.stepcount;
  // A count beyond the table (a damaged record) is planned afresh.
  if ((ch.walkto != TPoint{cx, cy} && ch.stepcount == 0) || ch.stepcount > ch.steps.hi) replan();
  if (ch.stepcount < 1) return;

  const TPoint w = ch.steps[ch.stepcount];
  const Occupied occupied(c, room);
  const Stepper stepper(room, occupied);
  TPoint s{sign(w.x - cx), sign(w.y - cy)};
  if (!stepper.slide(cx, cy, s)) {
    replan();
    return;
  }
  const int nx = cx + s.x, ny = cy + s.y;
  TPoint t{sign(w.x - nx), sign(w.y - ny)};
  if (!stepper.slide(nx, ny, t)) t = {0, 0};
  step = {combined(s.x, t.x, s.y, t.y), combined(s.y, t.y, s.x, t.x)};
  // A straight first step doubled where the second one turns lands on a cell
  // neither step tested; into a wall or another character it stays single.
  if (!stepper.free(cx + step.x, cy + step.y)) step = s;
}

}  // namespace qv
