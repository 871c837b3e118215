// The walk-map planner. Not a best-path search: a straight ray goes toward the
// target; where it crosses obstacles, two pairs of wall followers run round
// them from the ray's first collision and from its last exit until the pairs
// meet, and the farthest point of the joined trails that a straight trace
// reaches becomes the next waypoint. Every loop here has a bound, so a plan
// always ends.
#include "gameloop/pathfinding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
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

// The planner's own copy of the working grid: one byte a cell, row by row,
// inside a blocked ring one cell wide, so that a step from any cell of the
// grid lands in the copy and every test is one load.
constexpr int padleft = gridleft - 1, padtop = gridtop - 1;
constexpr int padwidth = gridright - gridleft + 3, padheight = gridbottom - gridtop + 3;

int cellat(int x, int y) { return (y - padtop) * padwidth + (x - padleft); }
int cellat(TPoint p) { return cellat(p.x, p.y); }
TPoint pointat(int i) { return {i % padwidth + padleft, i / padwidth + padtop}; }

int sign(int v) { return (v > 0) - (v < 0); }
TPoint plus(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
TPoint towards(TPoint from, TPoint to) { return {sign(to.x - from.x), sign(to.y - from.y)}; }

bool ingrid(TPoint p) {
  return p.x >= gridleft && p.x <= gridright && p.y >= gridtop && p.y <= gridbottom;
}

int wrapdir(int d) {
  while (d > 8) d -= 8;
  while (d < 1) d += 8;
  return d;
}

// wrapdir of the directions a follower turns to, -1..11.
constexpr std::array<int, 13> followerwrap = {7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3};
int followerdir(int d) { return followerwrap[d + 1]; }

// The cell offset of each direction a follower can hold or try, -1..11,
// wrapped once as dirdelta wraps.
constexpr int firstoffset = -1, lastoffset = 11;
constexpr auto diroffsets = [] {
  std::array<int, lastoffset - firstoffset + 1> o{};
  for (int d = firstoffset; d <= lastoffset; ++d) {
    const int w = d > 8 ? d - 8 : d < 1 ? d + 8 : d;
    o[d - firstoffset] = steptable[w - 1].y * padwidth + steptable[w - 1].x;
  }
  return o;
}();
int diroffset(int d) { return diroffsets[d - firstoffset]; }

bool isghost(const Rroomchar& rc) {
  const MainVars& c = mv;
  return c.characters.valid(rc.sourcenum) && c.characters[rc.sourcenum].ghost;
}

class Grid {
 public:
  // The walk map of room r in its frame, with the feet of the other
  // characters standing in the room; mv.pathgrid gets the same.
  void build(int c, int r) {
    cells_.assign(padwidth * padheight, 1);
    for (int y = gridtop; y <= gridbottom; ++y)
      std::fill_n(cells_.begin() + cellat(gridleft, y), gridright - gridleft + 1, 0);
    for (int x = 0; x <= frameright; ++x) cells_[cellat(x, 0)] = cells_[cellat(x, framebottom)] = 1;
    for (int y = 0; y <= framebottom; ++y) cells_[cellat(0, y)] = cells_[cellat(frameright, y)] = 1;

    const MainVars& cv = mv;
    const Rroom& room = cv.rooms[r];
    const Rwalkmap& map = room.walkmap.get();
    for (int x = 1; x <= walkmapwidth; ++x) {
      int i = cellat(x, 1);
      for (const Rwalkcell& cell : map[x]) {
        cells_[i] = cell.blocked != 0;
        i += padwidth;
      }
    }

    const double cs = roomcellsize(r);
    mv.curcellsize = cs;
    for (int j = 1; j <= maxroomchars; ++j) {
      const Rroomchar& other = cv.roomchars[j];
      if (j == c || other.instance.empty() || other.iswhere != room.name || isghost(other)) continue;
      blockfeet(pixelcell(other.position.x, cs), pixelcell(other.position.y, cs),
                room.doppelwalkmap);
    }

    for (int x = gridleft; x <= gridright; ++x) {
      int i = cellat(x, gridtop);
      for (bool& b : mv.pathgrid[x]) {
        b = cells_[i] != 0;
        i += padwidth;
      }
    }
    summed_ = false;
  }

  bool blocked(int i) const { return cells_[i] != 0; }
  bool blocked(TPoint p) const { return blocked(cellat(p)); }
  bool blocked(int x, int y) const { return blocked(cellat(x, y)); }

  void clear(TPoint p) {
    cells_[cellat(p)] = 0;
    mv.pathgrid[p.x][p.y] = false;
  }

  // Whether every cell of row y from x1 to x2, or of column x from y1 to y2,
  // is free (either order of the ends).
  bool rowfree(int y, int x1, int x2) {
    if (x1 > x2) std::swap(x1, x2);
    sum();
    const int a = cellat(x1, y), b = cellat(x2, y);
    return rowsums_[b] - rowsums_[a] + cells_[a] == 0;
  }
  bool columnfree(int x, int y1, int y2) {
    if (y1 > y2) std::swap(y1, y2);
    sum();
    const int a = cellat(x, y1), b = cellat(x, y2);
    return columnsums_[b] - columnsums_[a] + cells_[a] == 0;
  }

 private:
  void block(int x, int y) {
    if (ingrid({x, y})) cells_[cellat(x, y)] = 1;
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

  // Running counts of blocked cells along each row and each column, made
  // when a plan first needs them.
  void sum() {
    if (summed_) return;
    rowsums_.resize(cells_.size());
    columnsums_.resize(cells_.size());
    for (int y = 0; y < padheight; ++y) {
      int n = 0;
      for (int i = y * padwidth; i < (y + 1) * padwidth; ++i) rowsums_[i] = static_cast<short>(n += cells_[i]);
    }
    for (int i = 0; i < padwidth; ++i) columnsums_[i] = cells_[i];
    for (int i = padwidth; i < padwidth * padheight; ++i)
      columnsums_[i] = static_cast<short>(columnsums_[i - padwidth] + cells_[i]);
    summed_ = true;
  }

  std::vector<std::uint8_t> cells_;
  std::vector<short> rowsums_, columnsums_;
  bool summed_ = false;
};

// Slides along a wall where the straight move is blocked: vertically first,
// then horizontally. False when neither slide is open.
bool slide(const Grid& g, TPoint cur, TPoint& d) {
  if (!g.blocked(plus(cur, d))) return true;
  if (d.y != 0 && !g.blocked(cur.x, cur.y + d.y)) {
    d.x = 0;
    return true;
  }
  if (d.x != 0 && !g.blocked(cur.x + d.x, cur.y)) {
    d.y = 0;
    return true;
  }
  return false;
}

// Which cells the straight sliding trace from one start reaches. Toward a
// cell off both of the start's axes the trace makes the same diagonal walk
// for every cell of that quadrant until it comes to the cell's row or column,
// and from there it can only run straight: one walk per quadrant and a look
// at the straight run decide each cell.
class Reach {
 public:
  void from(TPoint start) {
    start_ = start;
    for (Diagonal& q : quadrants_) q.walked = false;
  }

  bool operator()(Grid& g, TPoint p) {
    const TPoint d = towards(start_, p);
    if (d.x == 0) return g.columnfree(p.x, start_.y, p.y);
    if (d.y == 0) return g.rowfree(p.y, start_.x, p.x);
    Diagonal& q = quadrants_[(d.x > 0) * 2 + (d.y > 0)];
    if (!q.walked) walk(g, q, d);
    const int k = std::min(q.firstx[p.x - padleft], q.firsty[p.y - padtop]);
    if (k == never) return false;
    const TPoint c = q.cells[k];
    return c.x == p.x ? g.columnfree(p.x, c.y, p.y) : g.rowfree(p.y, c.x, p.x);
  }

 // Every cell the trace reaches, some more than once: the straight runs from
  // the start and, in each quadrant, from the first cell of the diagonal walk
  // in each column and in each row.
  template <class Visit>
  void eachreached(const Grid& g, Visit&& visit) {
    for (int k = 0; k < 4; ++k) {
      const TPoint d{k / 2 ? 1 : -1, k % 2 ? 1 : -1};
      Diagonal& q = quadrants_[k];
      if (!q.walked) walk(g, q, d);
      for (int n = 0; n < static_cast<int>(q.cells.size()); ++n) {
        const TPoint c = q.cells[n];
        if (q.firstx[c.x - padleft] == n)
          for (int i = cellat(c); !g.blocked(i); i += d.y * padwidth) visit(i);
        if (q.firsty[c.y - padtop] == n)
          for (int i = cellat(c); !g.blocked(i); i += d.x) visit(i);
      }
    }
  }

 private:
  static constexpr int never = 1 << 30;
  struct Diagonal {
    bool walked = false;
    std::vector<TPoint> cells;
    std::array<int, padwidth> firstx;   // the first cell of the walk in each column
    std::array<int, padheight> firsty;  // and in each row
  };

  void walk(const Grid& g, Diagonal& q, TPoint d0) {
    q.firstx.fill(never);
    q.firsty.fill(never);
    q.cells.clear();
    TPoint cur = start_;
    for (;;) {
      const int k = static_cast<int>(q.cells.size());
      q.cells.push_back(cur);
      q.firstx[cur.x - padleft] = std::min(q.firstx[cur.x - padleft], k);
      q.firsty[cur.y - padtop] = std::min(q.firsty[cur.y - padtop], k);
      TPoint d = d0;
      if (!slide(g, cur, d)) break;
      cur = plus(cur, d);
    }
    q.walked = true;
  }

  TPoint start_;
  Diagonal quadrants_[4];
};

struct Exit {
  TPoint cell;
  int dir = 1;
};

// A wall follower. Its walk from a start is the same whenever it starts there
// again on the same grid, so the cells, directions and turn counts of every
// step are kept: a follower sent again from the same start replays them, and
// walks on by itself past the end of what it walked before.
struct Follower {
  explicit Follower(int t) : turn(t) {
    trail.reserve(maxtrail);
    dirs.reserve(maxtrail);
    turnsafter.reserve(maxtrail);
  }

  void start(TPoint at, int d) {
    walked = 0;
    if (kept && cellat(at) == startcell && d == startdir) return;
    kept = true;
    trail.clear();
    dirs.clear();
    turnsafter.clear();
    startcell = cur = cellat(at);
    startdir = dir = d;
    turns = notstarted;
  }
  void forget() { kept = false; }

  bool replaying() const { return walked < static_cast<int>(trail.size()); }
  int at() const { return walked == 0 ? startcell : trail[walked - 1]; }
  int turnsnow() const { return walked == 0 ? notstarted : turnsafter[walked - 1]; }
  bool goneround() const {
    return walked > 1 && trail[walked - 1] == trail[0] && dirs[walked - 1] == dirs[0];
  }

  const int turn;  // +2 keeps turning clockwise at walls, -2 counter-clockwise
  // The cells walked, the direction and the turn counter after each step.
  std::vector<int> trail, dirs, turnsafter;
  int walked = 0;  // steps taken since the last start
  int startcell = 0, startdir = 1;
  bool kept = false;
  // Where the walk kept in trail ends.
  int cur = 0;
  int dir = 1;
  int turns = notstarted;
};

// The working memory of a plan, kept from one plan to the next.
struct Workspace {
  Grid grid;
  Reach reach;
  std::vector<Exit> exits;
  Follower a1{+2}, a2{-2}, b1{+2}, b2{-2};
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

class Planner {
 public:
  Planner(Workspace& w, Rroomchar& ch, TPoint origin, TPoint target)
      : g_(w.grid), reach_(w.reach), exits_(w.exits), a1_(w.a1), a2_(w.a2), b1_(w.b1), b2_(w.b2),
        ch_(ch), origin_(origin), target_(target) {}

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
      const auto met = followround(lookto);
      if (!met) {
        fail(start, lookto);
        return;
      }
      const auto w = farthestreached(start, *met->first, *met->second);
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
      if (!slide(g_, cur, d)) {
        if (!hit_) {
          hit_ = cur;
          const int h = deltadir(d.x, d.y, 1);
          hitdir_ = h % 2 == 0 ? wrapdir(h + 1) : h;
        }
        inblock = true;
      }
      cur = plus(cur, d);
      if (inblock && !g_.blocked(cur)) {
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
      auto blocked = [&](int cx, int cy) { return g_.blocked(cx, cy); };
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

  bool findmove(Follower& f, int& move) const {
    for (int tries = 0; tries < maxtries; ++tries) {
      const int ahead = diroffset(f.dir);
      if (!g_.blocked(f.cur + ahead)) {
        move = ahead;
        f.dir = followerdir(f.dir - f.turn);
        if (f.turns != notstarted) f.turns -= f.turn / 2;
        return true;
      }
      const int side = diroffset(f.dir + f.turn);
      if (!g_.blocked(f.cur + side)) {
        move = side;
        return true;
      }
      f.dir = followerdir(f.dir + f.turn);
      if (f.turns != notstarted) f.turns += f.turn / 2;
    }
    return false;
  }

  static bool advance(Follower& f, int move) {
    f.cur += move;
    if (f.turns == notstarted) f.turns = 0;
    if (f.trail.size() >= maxtrail) return false;
    f.trail.push_back(f.cur);
    f.dirs.push_back(f.dir);
    f.turnsafter.push_back(f.turns);
    ++f.walked;
    return true;
  }

  bool steppair(Follower& f1, Follower& f2) const {
    if (f1.replaying() && f2.replaying()) {
      ++f1.walked;
      ++f2.walked;
      return true;
    }
    int m1 = 0, m2 = 0;
    if (!findmove(f1, m1) || !findmove(f2, m2)) return false;
    return advance(f1, m1) && advance(f2, m2);
  }

  using Meeting = std::pair<const Follower*, const Follower*>;

  // A follower of the exit pair standing on a follower of the hit pair; the
  // last such pair in this order wins.
  std::optional<Meeting> meeting() const {
    const int a1 = a1_.at(), a2 = a2_.at(), b1 = b1_.at(), b2 = b2_.at();
    if (a1 != b1 && a1 != b2 && a2 != b1 && a2 != b2) return std::nullopt;
    if (a2 == b2) return Meeting{&a2_, &b2_};
    if (a2 == b1) return Meeting{&a2_, &b1_};
    if (a1 == b2) return Meeting{&a1_, &b2_};
    return Meeting{&a1_, &b1_};
  }

  // Runs the followers until the pairs meet; nothing when the plan fails.
  std::optional<Meeting> followround(int& lookto) {
    const int initial = static_cast<int>(exits_.size());
    int e = initial;
    auto restart = [&] {
      const Exit& from = exits_[static_cast<std::size_t>(e - 1)];
      a1_.start(from.cell, from.dir);
      a2_.start(from.cell, from.dir);
      b1_.start(*hit_, hitdir_);
      b2_.start(*hit_, hitdir_);
    };
    restart();
    for (;;) {
      if (!steppair(a1_, a2_)) return std::nullopt;
      if (a1_.goneround()) {
        if (a1_.turnsnow() > 0 && e == initial) return std::nullopt;
        if (--e < 1) return std::nullopt;
        restart();
        continue;
      }
      if (auto met = meeting()) return met;
      if (!steppair(b1_, b2_)) return std::nullopt;
      if (b1_.goneround() && b1_.turnsnow() > 0) {
        lookto = ch_.startdirection;
        return std::nullopt;
      }
      if (auto met = meeting()) return met;
    }
  }

  // The joined trails run from the first hit along the hit follower's trail
  // and back along the exit follower's; the last of them that the trace from
  // the start reaches. The last few are tried one by one; beyond them it is
  // cheaper to note where each cell stands on the trails and to go through
  // the cells the trace reaches.
  std::optional<TPoint> farthestreached(TPoint start, const Follower& a, const Follower& b) {
    constexpr int tried = 256;
    const int length = a.walked + b.walked + 1;
    auto cell = [&](int p) {
      if (p == 0) return cellat(*hit_);
      return p <= b.walked ? b.trail[p - 1] : a.trail[length - 1 - p];
    };
    reach_.from(start);
    const int last = std::max(0, length - tried);
    for (int p = length - 1; p >= last; --p)
      if (reach_(g_, pointat(cell(p)))) return pointat(cell(p));
    if (last == 0) return std::nullopt;

    if (++round_ == 0 || stamps_.empty()) {
      stamps_.assign(padwidth * padheight, 0);
      positions_.resize(stamps_.size());
      round_ = 1;
    }
    for (int p = 0; p < last; ++p) {
      const int i = cell(p);
      stamps_[i] = round_;
      positions_[i] = p;
    }
    int best = -1;
    reach_.eachreached(g_, [&](int i) {
      if (stamps_[i] == round_) best = std::max(best, positions_[i]);
    });
    if (best < 0) return std::nullopt;
    return pointat(cell(best));
  }

  bool seenbefore(TPoint w) const {
    if (w == origin_) return true;
    for (int k = 2; k <= ch_.stepcount; ++k)
      if (ch_.steps[k] == w) return true;
    return false;
  }

  Grid& g_;
  Reach& reach_;
  std::vector<Exit>& exits_;
  Follower &a1_, &a2_, &b1_, &b2_;
  Rroomchar& ch_;
  const TPoint origin_;
  const TPoint target_;
  std::optional<TPoint> hit_;
  int hitdir_ = 1;
  // Where each cell stands on the joined trails, valid where stamped with
  // the present round.
  std::vector<unsigned> stamps_;
  std::vector<int> positions_;
  unsigned round_ = 0;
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
  Workspace& w = workspace();
  w.grid.build(c, r);
  for (Follower* f : {&w.a1, &w.a2, &w.b1, &w.b2}) f->forget();
  const bool targetblocked = w.grid.blocked(target);
  w.grid.clear(start);
  ch.steps[1] = target;
  Planner(w, ch, start, target).plan(targetblocked);
}

}  // namespace qv
