// variables full: the median tick of 20,000 variable statements (a main script
// and an endless function of 10,000 each, setting and testing 100 variables in
// turn, more than the recent-variable cache holds) with the variables in the
// last 100 of the 3,000 slots, every slot before them named, against the same
// statements with those 100 the only variables. Goal: at most 1.2.
//
// variables unset: the median tick of the same sources testing 5,000 variables
// that are never set (if_num(w123;0), each warned of once, in developer mode)
// against a tick of 20,000 ordinary statements (text lines set). Goal: at
// most 1.5.
//
// A tick's time is the processor time of this thread.

#include <string>
#include <vector>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gameloop/scriptsources.h"

namespace {

using namespace qv;

// The main script and an endless function both run lines; the variables
// named before are given slots first, in order.
void prepare(const StringList& lines, const std::vector<std::string>& named) {
  resetmainvars();
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.currentroom = 1;
  mv.fadestate = FadeState::voll;
  for (std::size_t i = 0; i < named.size(); ++i) mv.gameints[static_cast<long>(i) + 1].name = named[i];
  mv.cutscenes[1].skript = lines;
  mv.cutscenes[1].name = "busy";
  mv.mainscript = 1;
  Rfunction& endless = mv.functionslots[1];
  endless.scriptname = "busy";
  endless.scriptpart = lines;
  endless.loopcount = -1;
}

// The median processor time of a tick, over ticks after the first few.
double tick() {
  setlogsink([](const std::string&) {});
  for (int i = 0; i < 3; ++i) runscriptsources();
  std::vector<double> times;
  for (int i = 0; i < 60; ++i) {
    const double start = figure::threadseconds();
    runscriptsources();
    times.push_back(figure::threadseconds() - start);
  }
  setlogsink(nullptr);
  return figure::median(times);
}

std::string var(int k) { return "v" + std::to_string(k); }

}  // namespace

int main() {
  StringList statements;
  for (int i = 0; i < 10000; ++i) {
    const std::string v = var(i % 100);
    statements.push_back(i % 2 ? "if_num(" + v + ";1)" : "setnum(" + v + ";1)");
  }
  std::vector<std::string> full, few;
  for (int k = 0; k < 2900; ++k) full.push_back("filler" + std::to_string(k));
  for (int k = 0; k < 100; ++k) {
    full.push_back(var(k));
    few.push_back(var(k));
  }
  std::vector<double> fulltimes, fewtimes;
  for (int run = 0; run < 5; ++run) {
    prepare(statements, few);
    fewtimes.push_back(tick());
    prepare(statements, full);
    fulltimes.push_back(tick());
  }
  bool holds = figure::print("variables full", figure::median(fulltimes) / figure::median(fewtimes), 1.2);

  StringList unset, plain;
  for (int i = 0; i < 10000; ++i) {
    unset.push_back("if_num(w" + std::to_string(i % 5000) + ";0)");
    plain.push_back("textout(7;line seven;10;10)");
  }
  std::vector<double> unsettimes, plaintimes;
  for (int run = 0; run < 5; ++run) {
    prepare(plain, {});
    plaintimes.push_back(tick());
    prepare(unset, {});
    mv.developermode = true;
    unsettimes.push_back(tick());
  }
  holds = figure::print("variables unset", figure::median(unsettimes) / figure::median(plaintimes), 1.5) && holds;
  return holds ? 0 : 1;
}
