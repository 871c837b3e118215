// The walk-map planner. Not a best-path search: a straight ray goes toward the
// target; where it crosses obstacles, two pairs of wall followers run round
// them from the ray's first collision and from its last exit until the pairs
// meet, and the farthest point of the joined trails that a straight trace
// reaches becomes the next waypoint. Every loop here has a bound, so a plan
// always ends. The grid and the trace are in pathgrid.h, the wall followers in
// wallfollowers.h.
#include "gameloop/pathfinding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/pathgrid.h"
#include "gameloop/wallfollowers.h"

namespace qv {

using namespace pathplan;

namespace {

constexpr int nodirection = 999;
constexpr int maxtrail = 5000;   // cells a follower may walk
constexpr int maxwaypoints = 254;  // steps[1] holds the target

int wrapdir(int d) {
  while (d > 8) d -= 8;
  while (d < 1) d += 8;
  return d;
}

struct Exit {
  TPoint cell;
  int dir = 1;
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
