// The file work of an ordinary game, run by the player headless: a save or a
// load of more than a megabyte, or a row of savenum and savestring, runs with
// the statements around it as if it cost no more than they do, in the main
// script, an enter block and a cutscene alike, and says nothing in the log.
// The tick readings come from a function that counts the ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/builtgame.h"
#include "support/playedgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* savesunder = "home/Documents/Quovex Games/Minimal Fixture/saves";

// A function that adds one to clock every tick.
const std::string clock = "//Cutscene clock\nsetnum(clock;+1)\n";

// The number variable's value in a save, from its "i" line; -1 without one.
int savednumber(const std::string& save, const std::string& name) {
  const std::string key = "\ni;" + name + ";";
  const auto at = save.find(key);
  return at == std::string::npos ? -1 : std::atoi(save.c_str() + at + key.size());
}

// What a game without runaway scripts must never log.
void nothingheld(const std::string& log) {
  EXPECT_EQ(log.find("in one tick"), std::string::npos) << log.substr(0, 4000);
  EXPECT_EQ(log.find("file work"), std::string::npos) << log.substr(0, 4000);
}

struct Played {
  fs::path work;
  std::string log() const { return test::readfile(work / "log.txt"); }
  std::string save(int slot) const {
    const std::string name = "save.00" + std::to_string(slot);
    return test::readfile(work / savesunder / name);
  }
};

// The game played for ticks in work, its saves folder holding the files of from first.
Played play(const test::BuiltGame& game, const fs::path& work, int ticks, const fs::path& from = {}) {
  fs::create_directories(work / savesunder);
  if (!from.empty())
    for (const fs::directory_entry& f : fs::directory_iterator(from))
      fs::copy(f.path(), work / savesunder / f.path().filename());
  const auto r = test::runprogram(test::ownfoldersplayer(
      work, game.data(), {"--ticks", std::to_string(ticks), "--log", (work / "log.txt").string()}));
  EXPECT_EQ(r.status, 0) << r.output;
  return {work};
}

// The first cutscene reads the clock, does a file statement, starts a move
// of 1000 ms it waits for, reads the clock, waits a second and reads it again.
// A move of 1000 ms lasts 1000 div 20 + 1 ticks and a wait of a second 50, so
// the file statement, whatever its size, holds nothing back. The load case
// plays the game again with the save of the first run: its first statement
// loads that save, whose cutscene goes on from its save statement, so that a
// load and a save of more than 1 MB fall in one tick before the move.
TEST(OrdinaryFileWork, OneLargeFileStatementInACutsceneTakesNoTick) {
  const std::string timed =
      "setnum(m1;[clock])\nmoveobj(lamp1;200;150;1000ms;wait)\nsetnum(m2;[clock])\nwait(1)\n"
      "setnum(m3;[clock])\nsavegame(3)\n";
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"savegame", "savegame(1)\n"},
      {"savestring", "savestring(big0)\n"},
  };
  std::vector<std::pair<std::string, std::string>> saves;  // case, its save 3
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A load of a slot without a file does nothing: it stands first so that
    // the same game loads the save in the next run.
    const std::string intro = test::largestate() + "function(clock;-1)\nsetnum(m0;[clock])\n" + c.file + timed;
    std::string scripts = test::minimalwithintro(intro, clock);
    scripts.replace(scripts.find("//Cutscene intro\n"), 17, "//Cutscene intro\nloadgame(1)\n");
    const test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
    ASSERT_TRUE(game.ok()) << game.result().output;
    const Played run = play(game, game.folder() / "first", 300);
    const std::string save = run.save(3);
    ASSERT_FALSE(save.empty()) << run.log().substr(0, 4000);
    nothingheld(run.log());
    saves.emplace_back(c.what, save);
    if (std::string(c.what) == "savegame") {
      EXPECT_GE(run.save(1).size(), 1u << 20);
      const Played again = play(game, game.folder() / "again", 300, run.work / savesunder);
      EXPECT_NE(again.log().find("Saveslot 1 loaded."), std::string::npos) << again.log().substr(0, 4000);
      nothingheld(again.log());
      saves.emplace_back("loadgame", again.save(3));
    }
  }
  for (const auto& [what, save] : saves) {
    SCOPED_TRACE(what);
    const int m0 = savednumber(save, "m0"), m1 = savednumber(save, "m1");
    const int m2 = savednumber(save, "m2"), m3 = savednumber(save, "m3");
    ASSERT_GT(m0, 0);
    EXPECT_EQ(m1, m0);
    EXPECT_EQ(m2 - m1, 1000 / 20 + 1);
    EXPECT_EQ(m3 - m2, 50);
  }
}

// 20 savenum and 20 savestring between two readings of the clock.
std::string filerow(const std::string& before, const std::string& after) {
  std::string row = "setnum(" + before + ";[clock])\n";
  for (int i = 1; i <= 20; ++i) row += "savenum(n" + std::to_string(i) + ")\n";
  for (int i = 1; i <= 20; ++i) row += "savestring(s" + std::to_string(i) + ")\n";
  return row + "setnum(" + after + ";[clock])\n";
}

// Such a row, and a save of more than 1 MB beside it, in the first cutscene,
// in the cellar's enter block and in the main script, each in ticks of its
// own: both readings fall in the same tick. The main script runs from its top
// every tick, its save holding the count of its runs and the tick of its first.
TEST(OrdinaryFileWork, ARowOfVariableFilesAndASaveRunInOneTickInEverySource) {
  std::string scripts = test::minimalwithintro(test::largestate() + "function(clock;-1)\n" + filerow("c0", "c1") +
                                                   "savegame(1)\nwait(0.1)\nloadroom(cellar)\nwait(0.5)\n",
                                               clock);
  const std::string enter = "//Room cellar\non(enter)\n{\n";
  scripts.replace(scripts.find(enter), enter.size(), enter + filerow("e0", "e1") + "savegame(2)\n");
  const std::string mainhead = "//Cutscene main\n";
  scripts.replace(scripts.find(mainhead), mainhead.size(),
                  mainhead + filerow("t0", "t1") + "setnum(runs;+1)\nif_num(runs;1)\nsetnum(first;[clock])\nsavegame(4)\n");
  const test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  const Played run = play(game, game.folder() / "run", 250);
  const std::string log = run.log();
  nothingheld(log);
  EXPECT_GE(run.save(1).size(), 1u << 20);
  const std::string intro = run.save(1), entered = run.save(2), main = run.save(4);
  struct Case {
    const char* where;
    const std::string& save;
    const char *before, *after;
  } cases[] = {{"cutscene", intro, "c0", "c1"}, {"enter block", entered, "e0", "e1"}, {"main script", main, "t0", "t1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_FALSE(c.save.empty()) << log.substr(0, 4000);
    EXPECT_GT(savednumber(c.save, c.before), 0);
    EXPECT_EQ(savednumber(c.save, c.after), savednumber(c.save, c.before));
  }
  const int runs = savednumber(main, "runs");
  EXPECT_GE(runs, 20);
  EXPECT_EQ(savednumber(main, "t1") - savednumber(main, "first") + 1, runs);
}

// A cutscene that saves and then loads what it saved, the load going on with
// the save again after each fade-out: a save and a load a tick, nothing held
// back and no message that counts statements it never ran.
TEST(OrdinaryFileWork, ASaveAndItsLoadInACutsceneSayNothing) {
  const test::PlayedGame p = test::playminimal(test::minimalwithintro("savegame(1)\nloadgame(1)\nsetnum(a;1)\nsetnum(b;1)\n"), 150);
  const std::string log = p.log();
  EXPECT_NE(log.find("Game saved to slot 1."), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("Saveslot 1 loaded."), std::string::npos) << log.substr(0, 4000);
  nothingheld(log);
}

}  // namespace
}  // namespace qv
