// Statements fetched and executed per second on a long main script full of
// conditions and brace blocks, against a plain scan of the same text for its
// statement ends: the ratio is what interpreting costs over reading.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "script/statementfetcher.h"

namespace {

void installscript() {
  qv::resetmainvars();
  qv::mv.roomcount = 1;
  qv::mv.rooms[1].name = "hall";
  qv::mv.currentroom = 1;
  qv::StringList& lines = qv::mv.cutscenes[1].skript;
  for (int i = 0; i < 2000; ++i) {
    lines.push_back("  setnum(n;+1) if_num(n;>5) {");
    lines.push_back("    setnum(m;[n]*2) setbool(b;1) if_room(yard) { setnum(k;+1) }");
    lines.push_back("  } ifnot_room(hall) setnum(k;+2) setstring(s;x) sqrt(m) foo(1)");
  }
  qv::mv.mainscript = 1;
}

// Statement ends in the script, found by reading every character once.
long scan(const qv::StringList& lines) {
  long ends = 0;
  for (const std::string& line : lines)
    for (char c : line) ends += c == ')';
  return ends;
}

long interpret() {
  qv::mv.maincursor = {0, 1};
  long count = 0;
  for (;;) {
    qv::mv.statementfetched = false;
    const std::string statement = qv::nextcommand(qv::mainsource);
    if (statement == qv::endstatement) return count;
    qv::mv.inmainscript = true;
    qv::docommand(statement);
    qv::mv.inmainscript = false;
    ++count;
  }
}

void BM_MainScriptAgainstPlainScan(benchmark::State& state) {
  installscript();
  using clock = std::chrono::steady_clock;
  double runseconds = 0, scanseconds = 0;
  long statements = 0, ends = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    statements += interpret();
    const auto t1 = clock::now();
    ends += scan(qv::mv.cutscenes[1].skript);
    benchmark::DoNotOptimize(ends);
    const auto t2 = clock::now();
    runseconds += std::chrono::duration<double>(t1 - t0).count();
    scanseconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double run = statements / runseconds;
  const double plain = ends / scanseconds;
  state.counters["statements_per_s"] = run;
  state.counters["scanned_ends_per_s"] = plain;
  state.counters["scan_to_run_ratio"] = plain / run;
}
BENCHMARK(BM_MainScriptAgainstPlainScan)->Unit(benchmark::kMillisecond);

}  // namespace
