// The planner's results on a table of rooms, compared line by line with those
// kept in plannedwaypoints.txt: the four hard rooms of the planner figure and
// random rooms from a fixed seed (bars, blocks, rings, half-size cells, people
// standing about, starts and targets beyond the walk map). Each line holds the
// waypoints, walkto, lookto, lastwalkto and a hash of the working grid.
// On a difference the results are written beside the test binary as
// plannedwaypoints.actual, so that the two files can be compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/figures/plannermaps.h"
#include "gameloop/pathfinding.h"
#include "walkfixture.h"

using namespace qv;

namespace {

class PlannedWaypoints : public qv::testing::WalkTest {
 protected:
  static std::uint32_t gridhash() {
    std::uint32_t h = 2166136261u;
    for (int x = -2; x <= 197; ++x)
      for (int y = -2; y <= 99; ++y) h = (h ^ (mv.pathgrid[x][y] ? 1u : 0u)) * 16777619u;
    return h;
  }

  // Plans from s to t for room character 1 standing on s, and the result as one line.
  static std::string plan(const std::string& room, TPoint s, TPoint t) {
    Rroomchar& rc = place(1, s.x, s.y);
    rc.lookto = 5;
    rc.walkto = t;
    findpath(1, s.x, s.y, 1, t.x, t.y);
    std::ostringstream line;
    line << room << " (" << s.x << "," << s.y << ")->(" << t.x << "," << t.y << "):";
    for (int k = rc.stepcount; k >= 1; --k) line << " " << rc.steps[k].x << "," << rc.steps[k].y;
    line << " walkto " << rc.walkto.x << "," << rc.walkto.y << " lookto " << rc.lookto
         << " last " << rc.lastwalkto.x << "," << rc.lastwalkto.y << " grid " << gridhash();
    return line.str();
  }
};

TEST_F(PlannedWaypoints, AreThoseKept) {
  std::minstd_rand rng(23);
  auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); };
  auto anycell = [&] { return TPoint{pick(-2, 197), pick(-2, 99)}; };
  auto freecell = [&] {
    for (;;) {
      const TPoint p{pick(1, 192), pick(1, 96)};
      if (!blockedcell(p)) return p;
    }
  };
  std::vector<std::string> lines;

  for (const plannermaps::Case& room : plannermaps::cases()) {
    auto build = [&] {
      SetUp();
      room.build();
    };
    build();
    lines.push_back(plan(room.name, room.start, room.target));
    for (int k = 0; k < 12; ++k) {
      build();
      const TPoint s = freecell();
      lines.push_back(plan(room.name, s, k % 3 ? freecell() : anycell()));
    }
  }

  for (int map = 0; map < 150; ++map) {
    SetUp();
    if (map % 4 == 3) halfcells();
    const int walls = pick(5, 120);
    for (int w = 0; w < walls; ++w) {
      const int x = pick(1, 192), y = pick(1, 96);
      switch (pick(0, 3)) {
        case 0: wall(x, y, std::min(192, x + pick(0, 40)), y); break;
        case 1: wall(x, y, x, std::min(96, y + pick(0, 30))); break;
        case 2: {  // a ring, sometimes with a gap
          const int x2 = std::min(192, x + pick(2, 30)), y2 = std::min(96, y + pick(2, 20));
          wall(x, y, x2, y);
          wall(x, y2, x2, y2);
          wall(x, y, x, y2);
          wall(x2, y, x2, y2);
          if (pick(0, 1)) mv.rooms[1].walkmap[x2][(y + y2) / 2].blocked = 0;
          break;
        }
        default: wall(x, y, std::min(192, x + pick(0, 6)), std::min(96, y + pick(0, 6)));
      }
    }
    const int people = map % 3 == 2 ? pick(1, 6) : 0;
    for (int k = 2; k < 2 + people; ++k) place(k, pick(1, 192), pick(1, 96));
    for (int p = 0; p < 8; ++p) {
      const TPoint s = p == 7 ? anycell() : freecell();
      const TPoint t = p % 2 ? anycell() : freecell();
      lines.push_back(plan("map" + std::to_string(map), s, t));
    }
  }

  std::vector<std::string> kept;
  std::ifstream in(TEST_SOURCE_DIR "/walk/plannedwaypoints.txt");
  for (std::string l; std::getline(in, l);) kept.push_back(l);
  bool same = kept.size() == lines.size();
  for (std::size_t i = 0; i < std::min(kept.size(), lines.size()); ++i)
    if (kept[i] != lines[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n kept: " << kept[i] << "\n  now: " << lines[i];
      same = false;
      break;
    }
  EXPECT_EQ(kept.size(), lines.size());
  if (!same) {
    std::ofstream out(TEST_BINARY_DIR "/plannedwaypoints.actual");
    for (const std::string& l : lines) out << l << "\n";
  }
}

}  // namespace
