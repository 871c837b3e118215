// Path planning on a full 192 x 96 walk map, as a share of the 20 ms a logic
// tick may take: across a serpentine of walls with other characters standing
// about, and toward a walled-in target, where the followers go all the way
// round before the plan gives up. A tick may plan a few times per character.
#include <benchmark/benchmark.h>

#include <chrono>

#include "figures/plannermaps.h"
#include "gameloop/pathfinding.h"

namespace {

using qv::mv;
namespace maps = qv::plannermaps;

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
  maps::emptyhall();
  maps::serpentine();
  measure(state, 188, 48);
}
BENCHMARK(BM_PlanAcrossWalls)->Unit(benchmark::kMicrosecond);

void BM_PlanToWalledInTarget(benchmark::State& state) {
  maps::emptyhall();
  maps::walledin();
  measure(state, 105, 35);
}
BENCHMARK(BM_PlanToWalledInTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
