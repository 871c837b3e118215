// Resident memory of the process holding the empty game tables after a reset.
// Every table keeps its full capacity; the heavy parts (walk maps, room objects,
// animation frames) take memory only when written, so this stays small.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "gamedata/mainvars.h"

namespace {

long residentkb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void BM_ResetEmptyTables(benchmark::State& state) {
  for (auto _ : state) qv::resetmainvars();
  state.counters["resident_MB"] = static_cast<double>(residentkb()) / 1024.0;
}
BENCHMARK(BM_ResetEmptyTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
