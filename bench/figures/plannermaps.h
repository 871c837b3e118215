// Four hard rooms for the walk-map planner, each a full 192 x 96 walk map with
// a start and a target: a serpentine of walls with people standing about,
// walls every 8 columns, a walled-in target and a maze. The planner figure
// times them; the planner tests keep their waypoints.
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/mainvars.h"

namespace qv::plannermaps {

// A room "hall" of 20-pixel cells with a free walk map, room character 1 in it.
inline void emptyhall() {
  resetmainvars();
  mv.cellsize = 20;
  mv.halfcellsize = 10;
  mv.curcellsize = 20;
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.roomchars[1].instance = "walker";
  mv.roomchars[1].iswhere = "hall";
}

inline void wall(int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) mv.rooms[1].walkmap[x][y].blocked = 1;
}

// Two-cell walls every 16 columns, open at the bottom and the top in turn, and
// 126 people standing about.
inline void serpentine() {
  for (int x = 16; x < 192; x += 16) {
    if (x % 32 == 0)
      wall(x, 1, x + 1, 80);
    else
      wall(x, 17, x + 1, 96);
  }
  for (int i = 2; i <= 127; ++i) {
    auto& c = mv.roomchars[i];
    c.instance = "c" + std::to_string(i);
    c.iswhere = "hall";
    c.position = {static_cast<float>((i * 37) % 3800), static_cast<float>((i * 53) % 1900)};
  }
}

// One-cell walls every 8 columns, leaving a gap of 8 rows at the top and the
// bottom in turn.
inline void columns8() {
  for (int x = 8; x < 192; x += 8) {
    if (x % 16 == 0)
      wall(x, 1, x, 88);
    else
      wall(x, 9, x, 96);
  }
}

// The serpentine with a closed box round the target.
inline void walledin() {
  serpentine();
  wall(60, 10, 150, 10);
  wall(60, 90, 150, 90);
  wall(60, 10, 60, 90);
  wall(150, 10, 150, 90);
}

// A maze of 24 x 12 rooms of 7 x 7 cells behind one-cell walls, carved by a
// depth-first walk from a fixed seed (minstd_rand and % are the same everywhere).
inline void maze() {
  constexpr int size = 8, cols = walkmapwidth / size, rows = walkmapheight / size;
  for (int x = size; x < walkmapwidth; x += size) wall(x, 1, x, walkmapheight);
  for (int y = size; y < walkmapheight; y += size) wall(1, y, walkmapwidth, y);
  std::minstd_rand rng(7);
  std::vector<bool> seen(cols * rows, false);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = true;
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    std::vector<std::pair<int, int>> next;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = cx + dx, ny = cy + dy;
      if (nx >= 0 && nx < cols && ny >= 0 && ny < rows && !seen[ny * cols + nx])
        next.push_back({nx, ny});
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const auto [nx, ny] = next[rng() % next.size()];
    seen[ny * cols + nx] = true;
    // Open the wall between the two rooms, all but its ends.
    if (nx != cx) {
      const int x = std::max(cx, nx) * size;
      for (int y = cy * size + 1; y < (cy + 1) * size; ++y) mv.rooms[1].walkmap[x][y].blocked = 0;
    } else {
      const int y = std::max(cy, ny) * size;
      for (int x = cx * size + 1; x < (cx + 1) * size; ++x) mv.rooms[1].walkmap[x][y].blocked = 0;
    }
    stack.push_back({nx, ny});
  }
}

struct Case {
  const char* name;
  void (*build)();
  TPoint start, target;
};

inline const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"across", serpentine, {4, 48}, {188, 48}},
      {"columns8", columns8, {4, 48}, {188, 48}},
      {"walledin", walledin, {4, 48}, {105, 35}},
      {"maze", maze, {4, 4}, {188, 92}},
  };
  return all;
}

}  // namespace qv::plannermaps
