// The planner's wall followers: each hand's walks on the grid, every state
// walked kept once in runs, and a follower's way through them. Used by the
// planner alone (pathfinding.cpp), which keeps them inlined into its race.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "gameloop/pathgrid.h"

namespace qv::pathplan {

constexpr int maxtries = 10;     // attempts of a follower to find its next move

// wrapdir of the directions a follower turns to, -1..11.
constexpr std::array<int, 13> followerwrap = {7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3};
inline int followerdir(int d) { return followerwrap[d + 1]; }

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
inline int diroffset(int d) { return diroffsets[d - firstoffset]; }

// A follower's state: its cell and the direction it holds (1, 3, 5, 7, or 9
// from an exit, which reads as 1 until the follower first turns).
inline int stateof(int cell, int dir) { return cell * 5 + dir / 2; }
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

}  // namespace qv::pathplan
