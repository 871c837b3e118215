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
#include <cstring>
#include <limits>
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

constexpr int nodirection = 999;
constexpr int maxtries = 10;     // attempts of a follower to find its next move
constexpr int maxtrail = 5000;   // cells a follower may walk
constexpr int maxwaypoints = 254;  // steps[1] holds the target

// The planner's own copy of the working grid: one byte a cell, column by column
// as the walk map is kept,
// inside a blocked ring one cell wide, so that a step from any cell of the
// grid lands in the copy and every test is one load.
constexpr int padleft = gridleft - 1, padtop = gridtop - 1;
constexpr int padwidth = gridright - gridleft + 3, padheight = gridbottom - gridtop + 3;

int cellat(int x, int y) { return (x - padleft) * padheight + (y - padtop); }
int cellat(TPoint p) { return cellat(p.x, p.y); }
TPoint pointat(int i) { return {i / padheight + padleft, i % padheight + padtop}; }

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
    o[d - firstoffset] = steptable[w - 1].x * padheight + steptable[w - 1].y;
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
    for (int x = gridleft; x <= gridright; ++x)
      std::fill_n(cells_.begin() + cellat(x, gridtop), gridbottom - gridtop + 1, 0);
    for (int x = 0; x <= frameright; ++x) cells_[cellat(x, 0)] = cells_[cellat(x, framebottom)] = 1;
    for (int y = 0; y <= framebottom; ++y) cells_[cellat(0, y)] = cells_[cellat(frameright, y)] = 1;

    const MainVars& cv = mv;
    const Rroom& room = cv.rooms[r];
    const Rwalkmap& map = room.walkmap.get();
    for (int x = 1; x <= walkmapwidth; ++x) {
      // Through a local column: stores to the grid's bytes could otherwise
      // alias the walk map and keep the loop from being vectorized.
      std::array<std::uint8_t, walkmapheight> column;
      const Rwalkcell* cell = &map[x][1];
      for (int y = 0; y < walkmapheight; ++y) column[y] = cell[y].blocked != 0;
      std::copy(column.begin(), column.end(), cells_.begin() + cellat(x, 1));
    }

    const double cs = roomcellsize(r);
    mv.curcellsize = cs;
    for (int j = 1; j <= maxroomchars; ++j) {
      const Rroomchar& other = cv.roomchars[j];
      if (j == c || other.instance.empty() || other.iswhere != room.name || isghost(other)) continue;
      blockfeet(pixelcell(other.position.x, cs), pixelcell(other.position.y, cs),
                room.doppelwalkmap);
    }

    // The grid holds only 0 and 1, the bytes of false and true.
    static_assert(sizeof(bool) == 1);
    for (int x = gridleft; x <= gridright; ++x)
      std::memcpy(&mv.pathgrid[x][gridtop], &cells_[cellat(x, gridtop)], gridbottom - gridtop + 1);
  }

  bool blocked(int i) const { return cells_[i] != 0; }
  const std::uint8_t* data() const { return cells_.data(); }
  bool blocked(TPoint p) const { return blocked(cellat(p)); }
  bool blocked(int x, int y) const { return blocked(cellat(x, y)); }

  void clear(TPoint p) {
    cells_[cellat(p)] = 0;
    mv.pathgrid[p.x][p.y] = false;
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

  std::vector<std::uint8_t> cells_;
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

// Calls visit for every cell the straight sliding trace from start reaches,
// some more than once. Toward a cell off both of the start's axes the trace
// makes the same diagonal walk for every cell of that quadrant until it comes
// to the cell's row or column, and from there it can only run straight: one
// walk per quadrant, with a straight run from each cell where it enters a
// column and from each where it enters a row, gives every cell reached.
template <class Visit>
void eachreached(const Grid& grid, TPoint start, Visit&& visit) {
  // Read through a plain pointer: the visits may store bytes, which could
  // otherwise alias the grid's own storage and force a reload at every cell.
  const std::uint8_t* const blocked = grid.data();
  for (int k = 0; k < 4; ++k) {
    const int across = k / 2 ? padheight : -padheight, down = k % 2 ? 1 : -1;
    int i = cellat(start);
    bool newcolumn = true, newrow = true;
    for (;;) {
      if (newcolumn)
        for (int j = i; !blocked[j]; j += down) visit(j);
      if (newrow)
        for (int j = i; !blocked[j]; j += across) visit(j);
      // The slide of the diagonal step: vertical first, then horizontal.
      if (!blocked[i + across + down]) {
        i += across + down;
        newcolumn = newrow = true;
      } else if (!blocked[i + down]) {
        i += down;
        newcolumn = false;
        newrow = true;
      } else if (!blocked[i + across]) {
        i += across;
        newcolumn = true;
        newrow = false;
      } else {
        break;
      }
    }
  }
}

struct Exit {
  TPoint cell;
  int dir = 1;
};

// A follower's state: its cell and the direction it holds (1, 3, 5, 7, or 9
// from an exit, which reads as 1 until the follower first turns).
int stateof(int cell, int dir) { return cell * 5 + dir / 2; }
constexpr int statecount = padwidth * padheight * 5;

// The walks of the followers of one hand on the grid of this plan. Where a
// follower goes next depends only on its state, so every state walked is
// kept once, in runs of states that follow one another; a follower coming to
// a state walked before goes on along what is kept, and new ground is walked
// a stretch ahead at a time.
class Walks {
 public:
  static constexpr int dead = -1;  // the successor of a state with no move

  explicit Walks(int turn)
      : turn_(turn), posof_(statecount, -1), cell_(statecount), dir_(statecount),
        turns_(statecount), next_(statecount), run_(statecount) {}

  int turn() const { return turn_; }

  void restart(const Grid& g) {
    grid_ = &g;
    // Positions kept by earlier plans fall below the new base and read as none.
    base_ += size_;
    if (base_ > std::numeric_limits<int>::max() - statecount) {
      std::fill(posof_.begin(), posof_.end(), -1);
      base_ = 0;
    }
    size_ = 0;
    runlast_.clear();
  }

  // The kept position of state (cell, dir), kept now when new.
  int enter(int cell, int dir) {
    const int s = stateof(cell, dir);
    if (posof_[s] < base_) add(s, cell, dir);
    return posof_[s] - base_;
  }

  // The position of the state after p, or dead.
  int after(int p) {
    if (p < runlast(p)) return p + 1;
    if (next_[p] == unknown) walkon(p);
    return next_[p];
  }

  int runlast(int p) const { return runlast_[run_[p]]; }
  const std::uint16_t* cells() const { return cell_.data(); }
  // The change of the turn counter in the move from each state.
  const std::int8_t* turns() const { return turns_.data(); }

 private:
  static constexpr int unknown = -2;
  static constexpr int stretch = 256;

  // Keeps a new state at the end, in a run of its own.
  void add(int s, int cell, int dir) {
    const int p = size_++;
    posof_[s] = base_ + p;
    cell_[p] = static_cast<std::uint16_t>(cell);
    dir_[p] = static_cast<std::uint8_t>(dir);
    turns_[p] = 0;
    next_[p] = unknown;
    run_[p] = static_cast<int>(runlast_.size());
    runlast_.push_back(p);
  }

  // Walks on from p, the end of its run, until a state kept before, a state
  // with no move or a stretch of new states. The new states join p's run
  // when p was kept last, else they start a run of their own; the states
  // inside a run leave their successor unset.
  void walkon(int p) {
    // Through plain pointers and locals: the byte stores could otherwise
    // alias every member and force reloads at every state.
    const std::uint8_t* const blocked = grid_->data();
    int* const posof = posof_.data();
    std::uint16_t* const cells = cell_.data();
    std::uint8_t* const dirs = dir_.data();
    std::int8_t* const turnsof = turns_.data();
    const int base = base_, turn = turn_;
    const int first = size_;
    const int from = p;
    int cur = cells[p], dir = dirs[p];
    int q = first;
    int next = unknown;
    for (int n = 0; n < stretch; ++n) {
      int move = 0, turns = 0;
      if (!findmove(blocked, turn, cur, dir, move, turns)) {
        next = dead;
        break;
      }
      turnsof[p] = static_cast<std::int8_t>(turns);
      cur += move;
      const int s = stateof(cur, dir);
      const int kept = posof[s] - base;
      if (kept >= 0) {
        next = kept;
        break;
      }
      posof[s] = base + q;
      cells[q] = static_cast<std::uint16_t>(cur);
      dirs[q] = static_cast<std::uint8_t>(dir);
      turnsof[q] = 0;
      p = q++;
    }
    if (q > first) {
      int run;
      if (from == first - 1) {
        run = run_[from];
      } else {
        run = static_cast<int>(runlast_.size());
        runlast_.push_back(0);
      }
      next_[from] = first;
      std::fill(run_.begin() + first, run_.begin() + q, run);
      runlast_[run] = q - 1;
      size_ = q;
    }
    next_[p] = next;
  }

  // Up to ten tries: the way ahead, else the way to the side; the follower
  // turns where both are blocked and turns back after each move ahead.
  static bool findmove(const std::uint8_t* blocked, int turn, int cur, int& dir, int& move,
                       int& turns) {
    for (int tries = 0; tries < maxtries; ++tries) {
      const int ahead = diroffset(dir);
      if (!blocked[cur + ahead]) {
        move = ahead;
        dir = followerdir(dir - turn);
        turns -= turn / 2;
        return true;
      }
      const int side = diroffset(dir + turn);
      if (!blocked[cur + side]) {
        move = side;
        return true;
      }
      dir = followerdir(dir + turn);
      turns += turn / 2;
    }
    return false;
  }

  const int turn_;  // +2 keeps turning clockwise at walls, -2 counter-clockwise
  const Grid* grid_ = nullptr;
  // The kept position of each state plus base_; below base_ for none.
  std::vector<int> posof_;
  int base_ = 0;
  int size_ = 0;            // states kept
  // For each kept state: cell, direction, the turn counter's change in the
  // move from it, and the position of its successor (at the end of a run).
  std::vector<std::uint16_t> cell_;
  std::vector<std::uint8_t> dir_;
  std::vector<std::int8_t> turns_;
  std::vector<int> next_;
  std::vector<int> run_, runlast_;  // the run of each state, the last state of each run
};

// One follower on its way through the kept walks of its hand.
struct Follower {
  Walks* walks = nullptr;
  int now = 0;      // the position of its state after the steps taken
  int next = 0;     // the position of the state after the coming step, or dead
  int last = 0;     // the last position of next's run
  int turns = 0;    // the turn counter after the steps taken
  int cell = 0;     // the cell it stands on
  // The stretches of kept states it walked: first position and count.
  std::vector<std::pair<int, int>> taken;

  void start(Walks& w, TPoint at, int dir) {
    walks = &w;
    now = w.enter(cellat(at), dir);
    cell = cellat(at);
    turns = 0;
    taken.clear();
    find();
  }

  int ahead() const { return next == Walks::dead ? 0 : last - next + 1; }
  const std::uint16_t* cells() const { return walks->cells() + next; }

  // The turn counter after j more steps (j <= ahead()); the first step of a
  // walk is not counted.
  int turnsafter(int j, int walked) const {
    int t = turns + (walked > 0 && j > 0 ? walks->turns()[now] : 0);
    const std::int8_t* d = walks->turns() + next;
    for (int i = 0; i + 1 < j; ++i) t += d[i];
    return t;
  }

  // Takes n steps (n <= ahead()) after steps already taken; the turn counter
  // is kept up when counted.
  void step(int n, int walked, bool counted) {
    if (counted) turns = turnsafter(n, walked);
    taken.emplace_back(next, n);
    now = next + n - 1;
    cell = walks->cells()[now];
    find();
  }

  // The cells after each of its first n steps, those beyond the steps taken
  // on the coming stretch.
  void trail(int n, std::vector<std::uint16_t>& out) const {
    out.clear();
    auto take = [&](int first, int count) {
      if (count <= 0 || static_cast<int>(out.size()) >= n) return;
      const std::uint16_t* c = walks->cells() + first;
      out.insert(out.end(), c, c + std::min(count, n - static_cast<int>(out.size())));
    };
    for (const auto& [first, count] : taken) take(first, count);
    take(next, n - static_cast<int>(out.size()));
  }

 private:
  void find() {
    next = walks->after(now);
    if (next != Walks::dead) last = walks->runlast(next);
  }
};

// The working memory of a plan, kept from one plan to the next.
struct Workspace {
  Grid grid;
  std::vector<Exit> exits;
  Walks clockwise{+2}, counterclockwise{-2};
  Follower a1, a2, b1, b2;
  std::vector<std::uint16_t> trail1, trail2;
  std::vector<std::uint8_t> marks = std::vector<std::uint8_t>(padwidth * padheight, 0);
  std::uint8_t round = 0;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

class Planner {
 public:
  Planner(Workspace& w, Rroomchar& ch, TPoint origin, TPoint target)
      : w_(w), g_(w.grid), exits_(w.exits), ch_(ch), origin_(origin),
        target_(target) {}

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
      const auto w = farthestreached(start, *met);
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

  // Where a follower of the exit pair stood on a follower of the hit pair:
  // which ones and their steps.
  struct Meeting {
    const Follower* a;
    const Follower* b;
    int asteps, bsteps;
  };

  // The first meeting test in rounds first..last-1 of the coming stretch
  // that finds two followers on one cell, else last. In round j the exit
  // pair stands on its cells j and the hit pair first on its cells j - 1
  // (its present cell for j = 0), then on j.
  int firstmeeting(int first, int last) const {
    const std::uint16_t *a1 = w_.a1.cells(), *a2 = w_.a2.cells();
    const std::uint16_t *b1 = w_.b1.cells(), *b2 = w_.b2.cells();
    // Round j > 0, with the cells before as plain loads.
    auto meets = [&](int j) -> unsigned {
      const std::uint16_t c1 = a1[j], c2 = a2[j], p1 = b1[j - 1], p2 = b2[j - 1], q1 = b1[j],
                          q2 = b2[j];
      return (c1 == p1) | (c1 == p2) | (c2 == p1) | (c2 == p2) | (c1 == q1) | (c1 == q2) |
             (c2 == q1) | (c2 == q2);
    };
    int j = first;
    if (j == 0 && j < last) {
      const int c1 = a1[0], c2 = a2[0], p1 = w_.b1.cell, p2 = w_.b2.cell, q1 = b1[0], q2 = b2[0];
      if (c1 == p1 || c1 == p2 || c2 == p1 || c2 == p2 || c1 == q1 || c1 == q2 || c2 == q1 || c2 == q2)
        return 0;
      ++j;
    }
    constexpr int block = 16;
    for (; j + block <= last; j += block) {
      unsigned any = 0;
      for (int i = 0; i < block; ++i) any |= meets(j + i);
      if (any) break;
    }
    for (; j < last; ++j)
      if (meets(j)) return j;
    return last;
  }

  // The meeting test against the hit pair's cells p1 and p2; the last
  // meeting in this order wins.
  std::optional<Meeting> meetingat(int c1, int c2, int p1, int p2, int asteps, int bsteps) const {
    const Follower &a1 = w_.a1, &a2 = w_.a2, &b1 = w_.b1, &b2 = w_.b2;
    if (c2 == p2) return Meeting{&a2, &b2, asteps, bsteps};
    if (c2 == p1) return Meeting{&a2, &b1, asteps, bsteps};
    if (c1 == p2) return Meeting{&a1, &b2, asteps, bsteps};
    if (c1 == p1) return Meeting{&a1, &b1, asteps, bsteps};
    return std::nullopt;
  }

  // Where in the coming stretch of n steps a follower comes back to the
  // state after its first step, else n.
  static int roundat(const Follower& f, int firststate, int walked, int n) {
    const int j = firststate - f.next;
    return walked + j + 1 > 1 && j >= 0 && j < n ? j : n;
  }

  enum class Race { met, failed, restart };

  // Runs both pairs in rounds from their starts: the exit pair steps, its
  // first follower's circuit test, the meeting test, the hit pair steps, its
  // first follower's circuit test, the meeting test. The followers take the
  // kept walks a stretch at a time, as far as all four can go on along them.
  Race race(const Exit& from, int e, int initial, int& lookto, std::optional<Meeting>& met) {
    Follower &a1 = w_.a1, &a2 = w_.a2, &b1 = w_.b1, &b2 = w_.b2;
    a1.start(w_.clockwise, from.cell, from.dir);
    a2.start(w_.counterclockwise, from.cell, from.dir);
    b1.start(w_.clockwise, *hit_, hitdir_);
    b2.start(w_.counterclockwise, *hit_, hitdir_);
    int firsta = -1, firstb = -1;  // the states after the first step
    for (int k = 0;;) {
      int n = std::min({a1.ahead(), a2.ahead(), maxtrail - k});
      if (n == 0) return Race::failed;
      const bool bstuck = b1.ahead() == 0 || b2.ahead() == 0;
      n = bstuck ? 1 : std::min({n, b1.ahead(), b2.ahead()});
      if (k == 0) {
        firsta = a1.next;
        firstb = b1.next;
      }
      const int ja = roundat(a1, firsta, k, n);
      const int jb = bstuck ? n : roundat(b1, firstb, k, n);
      const int stop = std::min(ja, jb);
      int j = firstmeeting(0, bstuck ? 0 : stop);
      if (j == stop && stop < n) j = stop;
      if (j < n) {
        const int c1 = a1.cells()[j], c2 = a2.cells()[j];
        if (j == ja) {
          // The exit pair's first follower has gone once round.
          if (a1.turnsafter(j + 1, k) > 0 && e == initial) return Race::failed;
          return Race::restart;
        }
        const int p1 = j ? b1.cells()[j - 1] : b1.cell, p2 = j ? b2.cells()[j - 1] : b2.cell;
        met = meetingat(c1, c2, p1, p2, k + j + 1, k + j);
        if (met) return Race::met;
        if (bstuck) return Race::failed;
        if (j == jb && b1.turnsafter(j + 1, k) > 0) {
          lookto = ch_.startdirection;
          return Race::failed;
        }
        met = meetingat(c1, c2, b1.cells()[j], b2.cells()[j], k + j + 1, k + j + 1);
        if (met) return Race::met;
        n = j + 1;
      }
      a1.step(n, k, true);
      a2.step(n, k, false);
      b1.step(n, k, true);
      b2.step(n, k, false);
      k += n;
    }
  }

  // Runs the followers until the pairs meet, from the last exit and then
  // from earlier ones after each circuit; nothing when the plan fails.
  std::optional<Meeting> followround(int& lookto) {
    const int initial = static_cast<int>(exits_.size());
    for (int e = initial; e >= 1; --e) {
      std::optional<Meeting> met;
      switch (race(exits_[static_cast<std::size_t>(e - 1)], e, initial, lookto, met)) {
        case Race::met: return met;
        case Race::failed: return std::nullopt;
        case Race::restart: break;
      }
    }
    return std::nullopt;
  }

  // The joined trails run from the first hit along the hit follower's trail
  // and back along the exit follower's; the last of them that the trace from
  // the start reaches, found among the cells the trace reaches.
  std::optional<TPoint> farthestreached(TPoint start, const Meeting& met) {
    std::vector<std::uint16_t>&a = w_.trail1, &b = w_.trail2;
    met.a->trail(met.asteps, a);
    met.b->trail(met.bsteps, b);
    if (++w_.round == 0) {
      std::fill(w_.marks.begin(), w_.marks.end(), 0);
      w_.round = 1;
    }
    const std::uint8_t round = w_.round;
    std::uint8_t* const marks = w_.marks.data();
    eachreached(g_, start, [&](int i) { marks[i] = round; });
    for (const std::uint16_t i : a)
      if (marks[i] == round) return pointat(i);
    for (auto i = b.rbegin(); i != b.rend(); ++i)
      if (marks[*i] == round) return pointat(*i);
    if (marks[cellat(*hit_)] == round) return *hit_;
    return std::nullopt;
  }

  bool seenbefore(TPoint w) const {
    if (w == origin_) return true;
    for (int k = 2; k <= ch_.stepcount; ++k)
      if (ch_.steps[k] == w) return true;
    return false;
  }

  Workspace& w_;
  Grid& g_;
  std::vector<Exit>& exits_;
  Rroomchar& ch_;
  const TPoint origin_;
  const TPoint target_;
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
  Workspace& w = workspace();
  w.grid.build(c, r);
  const bool targetblocked = w.grid.blocked(target);
  w.grid.clear(start);
  w.clockwise.restart(w.grid);
  w.counterclockwise.restart(w.grid);
  ch.steps[1] = target;
  Planner(w, ch, start, target).plan(targetblocked);
}

}  // namespace qv
