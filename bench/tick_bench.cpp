// One logic tick of a busy room (200 placed objects, 127 characters, a main
// script, both loops, 100 running functions, 100 timers and both queues
// refilled every tick) as a share of the 20 ms a tick may take at 50 ticks a
// second. The share should stay under 0.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "gamedata/clock.h"
#include "gamedata/mainvars.h"
#include "gameloop/processing.h"
#include "media/timerspeed.h"

namespace {

// Built once per benchmark, so the variables that the scripts add to keep growing from tick to
// tick.
void busyroom() {
  using qv::mv;
  qv::resetmainvars();
  qv::settimerspeed(50);
  mv.gamestate = qv::GameState::ingame;
  mv.fadestate = qv::FadeState::voll;
  mv.tickcount = 20;
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.currentroom = 1;
  mv.cellsize = 20;
  mv.cursorcols.fill(1);
  mv.maincursor = {0, 1};
  mv.rooms[1].maxobj = 200;
  for (int i = 1; i <= 200; ++i) {
    auto& o = mv.rooms[1].objekt[i];
    o.instance = "obj" + std::to_string(i);
    o.zustand = 1;
    o.skript = {"on (look) { setnum(seen;+1) }", "on (use) { setbool(used;true) }"};
  }
  mv.roomcharcount = 127;
  for (int i = 1; i <= 127; ++i) {
    auto& c = mv.roomchars[i];
    c.instance = "char" + std::to_string(i);
    c.iswhere = "hall";
    c.position = {static_cast<float>(i * 5), 300};
    c.lookto = 999;
  }
  mv.focuschar = "char1";
  mv.cutscenes[1].name = "main";
  for (int i = 0; i < 20; ++i)
    mv.cutscenes[1].skript.push_back(
        "setnum(m;+1) if_num(m;>5) { setnum(k;[m]*2) } ifnot_room(yard) setbool(b;1)");
  mv.mainscript = 1;
  mv.loop1list = {"setnum(l1;+1) if_room(hall) { setstring(s;[l1]) } setnum(l1b;[l1]+2)"};
  mv.loop2list = {"setnum(l2;+1) ifnot_room(hall) { setnum(never;1) } setbool(c;true)"};
  for (int k = 1; k <= 100; ++k) {
    auto& f = mv.functionslots[k];
    f.scriptname = "f" + std::to_string(k);
    f.scriptpart = {"setnum(f" + std::to_string(k) + ";+1) if_num(m;>0) setnum(g;+1) setbool(d;1)"};
    f.loopcount = -1;
  }
  for (int t = 1; t <= 100; ++t) {
    mv.timerslots[t] = "setnum(t;+1)";
    mv.timercounts[t] = 1000000;
  }
}

// The queues are refilled before every timed tick, so each tick finds the same events waiting; the
// refill is outside the timed span.
void refillqueues() {
  using qv::mv;
  mv.eventqueue = {"{ setnum(e;+1) setstring(es;[e]) }", "if_num(e;>0) setnum(e2;+1)"};
  mv.enterexitqueue = {"setnum(x;+1) setbool(xb;1)"};
}

void BM_BusyRoomTick(benchmark::State& state) {
  busyroom();
  // The game clock is fixed and moved on by hand by 0.02 / 86400 per iteration. That is 20 ms when
  // the encoded time counts days.
  qv::FixedClock clock(qv::encodedatetime(2001, 1, 1, 12));
  qv::setgameclock(&clock);
  using steady = std::chrono::steady_clock;
  double seconds = 0;
  long ticks = 0;
  for (auto _ : state) {
    refillqueues();
    clock.advance(0.02 / 86400);
    // Only processtick is timed; refilling the queues and advancing the clock are left out.
    const auto t0 = steady::now();
    qv::processtick();
    seconds += std::chrono::duration<double>(steady::now() - t0).count();
    ++ticks;
  }
  // Unset before the local clock goes out of scope, so the game is not left pointing at it.
  qv::setgameclock(nullptr);
  // The mean tick time against the 20 ms budget, e.g. a mean of 1.5 ms gives 0.0015 / 0.02 =
  // 0.075.
  state.counters["tick_budget_ratio"] = seconds / ticks / 0.02;
}
BENCHMARK(BM_BusyRoomTick)->Unit(benchmark::kMicrosecond);

}  // namespace
