// Path planning on a full 192 x 96 walk map, as a share of the 20 ms a logic
// tick may take: across a serpentine of walls with other characters standing
// about, and toward a walled-in target, where the followers go all the way
// round before the plan gives up. A tick may plan a few times per character.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "gamedata/mainvars.h"
#include "gameloop/pathfinding.h"

namespace {

using qv::mv;

void wall(int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) mv.rooms[1].walkmap[x][y].blocked = 1;
}

void fullroom() {
  qv::resetmainvars();
  mv.cellsize = 20;
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  // Walls every 16 columns, open at the bottom and the top in turn.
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
  mv.roomchars[1].instance = "walker";
  mv.roomchars[1].iswhere = "hall";
}

void measure(benchmark::State& state, int tx, int ty) {
  using steady = std::chrono::steady_clock;
  double seconds = 0;
  long plans = 0;
  for (auto _ : state) {
    const auto t0 = steady::now();
    qv::findpath(1, 4, 48, 1, tx, ty);
    seconds += std::chrono::duration<double>(steady::now() - t0).count();
    ++plans;
  }
  state.counters["waypoints"] = mv.roomchars[1].stepcount;
  state.counters["plan_budget_ratio"] = seconds / plans / 0.02;
}

void BM_PlanAcrossWalls(benchmark::State& state) {
  fullroom();
  measure(state, 188, 48);
}
BENCHMARK(BM_PlanAcrossWalls)->Unit(benchmark::kMicrosecond);

void BM_PlanToWalledInTarget(benchmark::State& state) {
  fullroom();
  wall(60, 10, 150, 10);
  wall(60, 90, 150, 90);
  wall(60, 10, 60, 90);
  wall(150, 10, 150, 90);
  measure(state, 105, 35);
}
BENCHMARK(BM_PlanToWalledInTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
