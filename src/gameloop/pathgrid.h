// The walk-map planner's working grid: the room's walk map in a blocked frame
// with the feet of the other characters, one byte a cell, and the straight
// sliding trace over it. Used by the planner alone (pathfinding.cpp), which
// keeps these small functions inlined into its loops.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/walkcells.h"

namespace qv::pathplan {

// The cell step of each direction, 1 (up) to 8, clockwise.
constexpr TPoint steptable[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1},
                                 {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// The working grid: the walk map inside a blocked frame (x 0 and 193, y 0 and
// 97), with two spare cells beyond the frame on every side.
constexpr int gridleft = -2, gridright = 197, gridtop = -2, gridbottom = 99;
constexpr int frameright = walkmapwidth + 1, framebottom = walkmapheight + 1;

// The planner's own copy of the working grid: one byte a cell, column by column
// as the walk map is kept,
// inside a blocked ring one cell wide, so that a step from any cell of the
// grid lands in the copy and every test is one load.
constexpr int padleft = gridleft - 1, padtop = gridtop - 1;
constexpr int padwidth = gridright - gridleft + 3, padheight = gridbottom - gridtop + 3;

inline int cellat(int x, int y) { return (x - padleft) * padheight + (y - padtop); }
inline int cellat(TPoint p) { return cellat(p.x, p.y); }
inline TPoint pointat(int i) { return {i / padheight + padleft, i % padheight + padtop}; }

inline int sign(int v) { return (v > 0) - (v < 0); }
inline TPoint plus(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
inline TPoint towards(TPoint from, TPoint to) { return {sign(to.x - from.x), sign(to.y - from.y)}; }

inline bool ingrid(TPoint p) {
  return p.x >= gridleft && p.x <= gridright && p.y >= gridtop && p.y <= gridbottom;
}

inline bool isghost(const Rroomchar& rc) {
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
inline bool slide(const Grid& g, TPoint cur, TPoint& d) {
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

}  // namespace qv::pathplan
