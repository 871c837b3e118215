// A runaway main script (a long run of failing statements that never waits) run
// tick after tick: the worst tick's script time against the 20 ms of a frame at
// 50 ticks a second. The ratio must stay well below 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gameloop/scriptsources.h"

namespace {

void BM_RunawayScriptWorstTickAgainstFrame(benchmark::State& state) {
  qv::resetmainvars();
  qv::mv.roomcount = 1;
  qv::mv.rooms[1].name = "hall";
  qv::mv.currentroom = 1;
  qv::mv.fadestate = qv::FadeState::voll;
  qv::StringList& lines = qv::mv.cutscenes[1].skript;
  for (int i = 0; i < 20000; ++i) lines.push_back("nosuchcommand(1) setlight(self;0;0;-2147483648) foo(");
  qv::mv.mainscript = 1;
  long long logged = 0;
  qv::setlogsink([&logged](const std::string&) { ++logged; });
  using clock = std::chrono::steady_clock;
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    qv::runscriptsources();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  qv::setlogsink(nullptr);
  state.counters["worst_tick_ms"] = worst;
  state.counters["worst_to_frame_ratio"] = worst / 20.0;
  state.counters["log_lines"] = static_cast<double>(logged);
}
BENCHMARK(BM_RunawayScriptWorstTickAgainstFrame)->Iterations(200);

}  // namespace
