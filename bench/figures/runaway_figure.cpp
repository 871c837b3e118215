// runaway: the worst tick of runaway scripts (a main script and an endless
// function, each a long run of failing statements that never waits) against the
// 20 ms of a frame at 50 ticks a second. Goal: at most 1. A tick's time is the
// processor time of this thread: on a shared machine the wall clock of a single
// tick also counts whatever else ran meanwhile.

#include <algorithm>
#include <string>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gameloop/scriptsources.h"

int main() {
  using namespace qv;
  resetmainvars();
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.currentroom = 1;
  mv.fadestate = FadeState::voll;
  StringList& lines = mv.cutscenes[1].skript;
  for (int i = 0; i < 20000; ++i) lines.push_back("nosuchcommand(1) setlight(self;0;0;-2147483648) foo(");
  mv.mainscript = 1;
  Rfunction& endless = mv.functionslots[1];
  endless.scriptname = "runaway";
  endless.scriptpart = lines;
  endless.loopcount = -1;
  setlogsink([](const std::string&) {});
  double worst = 0;
  for (int tick = 0; tick < 200; ++tick) {
    const double start = qv::figure::threadseconds();
    runscriptsources();
    worst = std::max(worst, qv::figure::threadseconds() - start);
  }
  setlogsink(nullptr);
  return figure::print("runaway", worst / 0.020, 1) ? 0 : 1;
}
