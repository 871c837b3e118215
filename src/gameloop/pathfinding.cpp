// The walk-map planner. Not a best-path search: a straight ray goes toward the
// target; where it crosses obstacles, two pairs of wall followers run round
// them from the ray's first collision and from its last exit until the pairs
// meet, and the farthest point of the joined trails that a straight trace
// reaches becomes the next waypoint. Every loop here has a bound, so a plan
// always ends.
#include "gameloop/pathfinding.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/walkcells.h"

namespace qv {

namespace {

constexpr TPoint steptable[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1},
                                 {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// The working grid: the walk map inside a blocked frame (x 0 and 193, y 0 and
// 97), with two spare cells beyond the frame on every side.
constexpr int gridleft = -2, gridright = 197, gridtop = -2, gridbottom = 99;
constexpr int frameright = walkmapwidth + 1, framebottom = walkmapheight + 1;

constexpr int notstarted = 999;  // a follower's turn counter before its first step
constexpr int nodirection = 999;
constexpr int maxtries = 10;     // attempts of a follower to find its next move
constexpr int maxtrail = 5000;   // cells a follower may walk
constexpr int maxwaypoints = 254;  // steps[1] holds the target

int sign(int v) { return (v > 0) - (v < 0); }
TPoint plus(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
TPoint towards(TPoint from, TPoint to) { return {sign(to.x - from.x), sign(to.y - from.y)}; }

bool ingrid(TPoint p) {
  return p.x >= gridleft && p.x <= gridright && p.y >= gridtop && p.y <= gridbottom;
}

// Followers may walk round the outside of the frame; the grid's end stops them.
bool blocked(TPoint p) { return !ingrid(p) || mv.pathgrid[p.x][p.y]; }
bool blocked(int x, int y) { return blocked(TPoint{x, y}); }

void block(int x, int y) {
  if (ingrid({x, y})) mv.pathgrid[x][y] = true;
}

int wrapdir(int d) {
  while (d > 8) d -= 8;
  while (d < 1) d += 8;
  return d;
}

bool isghost(const Rroomchar& rc) {
  const MainVars& c = mv;
  return c.characters.valid(rc.sourcenum) && c.characters[rc.sourcenum].ghost;
}

// A standing character blocks its cell and the two beside it, in a room of
// half-size cells a wider patch around its feet.
void blockfeet(int x, int y, bool halfcells) {
  if (!halfcells) {
    for (int dx = -1; dx <= 1; ++dx) block(x + dx, y);
    return;
  }
  for (int dx = -3; dx <= 3; ++dx) block(x + dx, y);
  for (int dx = -2; dx <= 2; ++dx) {
    block(x + dx, y - 1);
    block(x + dx, y + 1);
  }
}

// The whole grid is cleared first, so that no cell blocked by an earlier
// plan beyond the frame is left over.
void buildgrid(int c, int r) {
  for (auto& column : mv.pathgrid) column.fill(false);
  for (int x = 0; x <= frameright; ++x) mv.pathgrid[x][0] = mv.pathgrid[x][framebottom] = true;
  for (int y = 0; y <= framebottom; ++y) mv.pathgrid[0][y] = mv.pathgrid[frameright][y] = true;

  const MainVars& cv = mv;
  const Rroom& room = cv.rooms[r];
  const Rwalkmap& map = room.walkmap.get();
  for (int x = 1; x <= walkmapwidth; ++x)
    for (int y = 1; y <= walkmapheight; ++y) mv.pathgrid[x][y] = map[x][y].blocked != 0;

  const double cs = roomcellsize(r);
  mv.curcellsize = cs;
  for (int j = 1; j <= maxroomchars; ++j) {
    const Rroomchar& other = cv.roomchars[j];
    if (j == c || other.instance.empty() || other.iswhere != room.name || isghost(other)) continue;
    blockfeet(pixelcell(other.position.x, cs), pixelcell(other.position.y, cs),
              room.doppelwalkmap);
  }
}

struct Exit {
  TPoint cell;
  int dir = 1;
};

struct Follower {
  explicit Follower(int t) : turn(t) {}

  void start(TPoint at, int d) {
    trail.clear();
    cur = at;
    dir = d;
    turns = notstarted;
  }
  bool goneround() const { return trail.size() > 1 && cur == trail.front() && dir == firstdir; }

  const int turn;  // +2 keeps turning clockwise at walls, -2 counter-clockwise
  std::vector<TPoint> trail;
  TPoint cur;
  int dir = 1;
  int firstdir = 1;
  int turns = notstarted;
};

class Planner {
 public:
  Planner(Rroomchar& ch, TPoint origin, TPoint target) : ch_(ch), origin_(origin), target_(target) {}

  void plan(bool targetblocked) {
    TPoint start = origin_;
    for (;;) {
      castray(start);
      if (targetblocked) {
        sendtofront(start);
        return;
      }
      if (exits_.empty()) {
        finish();
        return;
      }
      straightencorners();
      int lookto = nodirection;
      const auto path = followround(lookto);
      if (!path) {
        fail(start, lookto);
        return;
      }
      const auto w = farthestreached(start, *path);
      // A waypoint met before would make the next round repeat an earlier one.
      if (!w || seenbefore(*w) || ch_.stepcount > maxwaypoints) {
        fail(start, nodirection);
        return;
      }
      ch_.steps[++ch_.stepcount] = *w;
      start = *w;
    }
  }

 private:
  // Slides along a wall where the straight move is blocked: vertically first,
  // then horizontally. False when neither slide is open.
  static bool slide(TPoint cur, TPoint& d) {
    if (!blocked(plus(cur, d))) return true;
    if (d.y != 0 && !blocked(cur.x, cur.y + d.y)) {
      d.x = 0;
      return true;
    }
    if (d.x != 0 && !blocked(cur.x + d.x, cur.y)) {
      d.y = 0;
      return true;
    }
    return false;
  }

  // The ray goes on through what it cannot slide past, noting where it first
  // got stuck and every cell where it came out again. It ends at the target.
  void castray(TPoint start) {
    exits_.clear();
    hit_.reset();
    TPoint cur = start;
    bool inblock = false;
    for (;;) {
      TPoint d = towards(cur, target_);
      if (d == TPoint{}) break;
      if (!slide(cur, d)) {
        if (!hit_) {
          hit_ = cur;
          const int h = deltadir(d.x, d.y, 1);
          hitdir_ = h % 2 == 0 ? wrapdir(h + 1) : h;
        }
        inblock = true;
      }
      cur = plus(cur, d);
      if (inblock && !blocked(cur)) {
        inblock = false;
        int back = deltadir(d.x, d.y, 1) - 4;
        if (back < 1) back += 8;
        if (back % 2 == 0) ++back;  // 8 becomes 9, which dirdelta reads as 1
        exits_.push_back({cur, back});
      }
    }
  }

  void sendtofront(TPoint start) {
    ch_.lookto = nodirection;
    if (!exits_.empty())
      ch_.walkto = exits_.back().cell;
    else
      ch_.walkto = hit_.value_or(start);
    ch_.steps[1] = ch_.walkto;
    ch_.stepcount = 1;
  }

  // The waypoints were stored in the order found; they are used from the top.
  void finish() {
    std::reverse(ch_.steps.begin() + 1, ch_.steps.begin() + ch_.stepcount);
    ch_.lastwalkto = ch_.steps[1];
  }

  void fail(TPoint start, int lookto) {
    ch_.lookto = lookto;
    ch_.walkto = start;
    ch_.steps[1] = start;
    ch_.stepcount = 1;
  }

  // An exit that touches a wall only at a corner moves one cell off it.
  void straightencorners() {
    for (Exit& e : exits_) {
      const int x = e.cell.x, y = e.cell.y;
      if (blocked(x + 1, y + 1) && !blocked(x + 1, y) && !blocked(x, y + 1))
        ++e.cell.y;
      else if (blocked(x + 1, y - 1) && !blocked(x + 1, y) && !blocked(x, y - 1))
        --e.cell.y;
      else if (blocked(x - 1, y - 1) && !blocked(x - 1, y) && !blocked(x, y - 1))
        --e.cell.y;
      else if (blocked(x - 1, y + 1) && !blocked(x - 1, y) && !blocked(x, y + 1))
        ++e.cell.y;
    }
  }

  static bool findmove(Follower& f, TPoint& move) {
    for (int tries = 0; tries < maxtries; ++tries) {
      TPoint ahead, side;
      dirdelta(f.dir, ahead);
      if (!blocked(plus(f.cur, ahead))) {
        move = ahead;
        f.dir = wrapdir(f.dir - f.turn);
        if (f.turns != notstarted) f.turns -= f.turn / 2;
        return true;
      }
      dirdelta(f.dir + f.turn, side);
      if (!blocked(plus(f.cur, side))) {
        move = side;
        return true;
      }
      f.dir = wrapdir(f.dir + f.turn);
      if (f.turns != notstarted) f.turns += f.turn / 2;
    }
    return false;
  }

  static bool advance(Follower& f, TPoint move) {
    f.cur = plus(f.cur, move);
    if (f.turns == notstarted) f.turns = 0;
    if (f.trail.size() >= maxtrail) return false;
    f.trail.push_back(f.cur);
    if (f.trail.size() == 1) f.firstdir = f.dir;
    return true;
  }

  static bool steppair(Follower& f1, Follower& f2) {
    TPoint m1, m2;
    if (!findmove(f1, m1) || !findmove(f2, m2)) return false;
    return advance(f1, m1) && advance(f2, m2);
  }

  // Where a follower of the exit pair stands on a follower of the hit pair:
  // the first hit, the hit follower's trail, the exit follower's trail back.
  std::optional<std::vector<TPoint>> meeting(const Follower& a1, const Follower& a2,
                                             const Follower& b1, const Follower& b2) const {
    const Follower *ma = nullptr, *mb = nullptr;
    for (const Follower* a : {&a1, &a2})
      for (const Follower* b : {&b1, &b2})
        if (a->cur == b->cur) {
          ma = a;
          mb = b;
        }
    if (!ma) return std::nullopt;
    std::vector<TPoint> path;
    path.reserve(1 + mb->trail.size() + ma->trail.size());
    path.push_back(*hit_);
    path.insert(path.end(), mb->trail.begin(), mb->trail.end());
    path.insert(path.end(), ma->trail.rbegin(), ma->trail.rend());
    return path;
  }

  // Runs the followers until the pairs meet; nothing when the plan fails.
  std::optional<std::vector<TPoint>> followround(int& lookto) {
    const int initial = static_cast<int>(exits_.size());
    int e = initial;
    Follower a1(+2), a2(-2), b1(+2), b2(-2);
    auto restart = [&] {
      const Exit& from = exits_[static_cast<std::size_t>(e - 1)];
      a1.start(from.cell, from.dir);
      a2.start(from.cell, from.dir);
      b1.start(*hit_, hitdir_);
      b2.start(*hit_, hitdir_);
    };
    restart();
    for (;;) {
      if (!steppair(a1, a2)) return std::nullopt;
      if (a1.goneround()) {
        if (a1.turns > 0 && e == initial) return std::nullopt;
        if (--e < 1) return std::nullopt;
        restart();
        continue;
      }
      if (auto path = meeting(a1, a2, b1, b2)) return path;
      if (!steppair(b1, b2)) return std::nullopt;
      if (b1.goneround() && b1.turns > 0) {
        lookto = ch_.startdirection;
        return std::nullopt;
      }
      if (auto path = meeting(a1, a2, b1, b2)) return path;
    }
  }

  static bool reaches(TPoint from, TPoint to) {
    TPoint cur = from;
    for (;;) {
      TPoint d = towards(cur, to);
      if (d == TPoint{}) return true;
      if (!slide(cur, d)) return false;
      cur = plus(cur, d);
    }
  }

  // The last point of the path that the trace reaches.
  static std::optional<TPoint> farthestreached(TPoint start, const std::vector<TPoint>& path) {
    for (auto p = path.rbegin(); p != path.rend(); ++p)
      if (reaches(start, *p)) return *p;
    return std::nullopt;
  }

  bool seenbefore(TPoint w) const {
    if (w == origin_) return true;
    for (int k = 2; k <= ch_.stepcount; ++k)
      if (ch_.steps[k] == w) return true;
    return false;
  }

  Rroomchar& ch_;
  const TPoint origin_;
  const TPoint target_;
  std::vector<Exit> exits_;
  std::optional<TPoint> hit_;
  int hitdir_ = 1;
};

}  // namespace

void dirdelta(int d, TPoint& step) {
  if (d > 8)
    d -= 8;
  else if (d < 1)
    d += 8;
  if (d >= 1 && d <= 8) step = steptable[d - 1];
}

int deltadir(int dx, int dy, int fallback) {
  for (int d = 1; d <= 8; ++d)
    if (steptable[d - 1] == TPoint{dx, dy}) return d;
  return fallback;
}

void findpath(int c, int sx, int sy, int r, int tx, int ty) {
  if (!mv.roomchars.valid(c)) return;
  Rroomchar& ch = mv.roomchars[c];
  const TPoint start{sx, sy};
  const TPoint target{std::clamp(tx, gridleft, gridright), std::clamp(ty, gridtop, gridbottom)};
  ch.stepcount = 1;
  if (!mv.rooms.valid(r) || !ingrid(start)) {
    // No walk map to plan on, or a start off the grid: the character stays.
    ch.lookto = nodirection;
    ch.walkto = start;
    ch.steps[1] = start;
    return;
  }
  buildgrid(c, r);
  const bool targetblocked = blocked(target);
  mv.pathgrid[sx][sy] = false;
  ch.steps[1] = target;
  Planner(ch, start, target).plan(targetblocked);
}

}  // namespace qv
