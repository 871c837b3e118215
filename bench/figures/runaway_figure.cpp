// runaway: the worst tick of runaway scripts (a main script and an endless
// function, each a long run of failing statements that never waits) against the
// 20 ms of a frame at 50 ticks a second. Goal: at most 1. A tick's time is the
// processor time of this thread: on a shared machine the wall clock of a single
// tick also counts whatever else ran meanwhile.
//
// runaway functions: the player headless for 400 ticks on a game whose
// function starts itself again after each pass of 5,000 text lines, and on one
// whose two functions start each other, against a game whose two functions run
// passes of the same lines without starting any, so that together they do the
// tick's whole work every tick. The worse of the two ratios of processor time
// (all the player's threads). Goal: at most 1.5.
//
// runaway saves: the player headless for 400 ticks on a game whose first
// cutscene saves to a slot, loads it and shows a room in a loop that never
// waits, against the same plain game. Goal: at most 1.5.

#include <algorithm>
#include <string>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gameloop/scriptsources.h"
#include "minimalplays.h"

namespace {

using namespace qv;

double worsttick() {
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
    const double start = figure::threadseconds();
    runscriptsources();
    worst = std::max(worst, figure::threadseconds() - start);
  }
  setlogsink(nullptr);
  return worst;
}

// A cutscene that sets a text line 5,000 times and ends with then.
std::string onepass(const std::string& name, const std::string& then) {
  return "//Cutscene " + name + "\n@@repeat 5000\ntextout(7;line seven;10;10)\n@@end\n" + then + "\n";
}

}  // namespace

int main() {
  bool holds = figure::print("runaway", worsttick() / 0.020, 1);

  const test::ScratchFolder scratch;
  constexpr int ticks = 400, runs = 3;
  std::string busy;
  for (const char* name : {"work", "more"})
    busy += std::string("//Cutscene ") + name + "\n@@repeat 4\n@@repeat 5000\n" +
            "textout(7;line seven;10;10)\n@@end\n@@end\n";
  const figure::MinimalPlay plain(scratch.path(), "plain",
                                  figure::minimalwithintro("function(work;-1)\nfunction(more;-1)\n", busy));
  const figure::MinimalPlay itself(scratch.path(), "itself",
                                   figure::minimalwithintro("function(work;-1)\n", onepass("work", "function(work;-1)")));
  const figure::MinimalPlay eachother(
      scratch.path(), "eachother",
      figure::minimalwithintro("function(ping;-1)\n",
                               onepass("ping", "function(pong;-1)") + onepass("pong", "function(ping;-1)")));
  const double functions = std::max(figure::playratio(runs, ticks, itself, plain),
                                    figure::playratio(runs, ticks, eachother, plain));
  holds = figure::print("runaway functions", functions, 1.5) && holds;

  // Each save holds a text variable of 16 KB, as a game with a long text might.
  std::string intro = "setstring(big;ab)\n";
  for (int i = 0; i < 13; ++i) intro += "setstring(big;[big][big])\n";
  intro += "@@repeat 2000\nsavegame(1)\nloadgame(1)\nloadroom(cellar)\n@@end\n";
  const figure::MinimalPlay saves(scratch.path(), "saves", figure::minimalwithintro(intro));
  holds = figure::print("runaway saves", figure::playratio(runs, ticks, saves, plain), 1.5) && holds;
  return holds ? 0 : 1;
}
