// A first cutscene that writes a save a hundred times in a row, run by the
// player headless: the saves no longer all fall into one tick (each after the
// tick's first counts by the bytes it writes, so the tick's work stops the
// cutscene after a few), and the cutscene still goes on to its end in later
// ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/builtgame.h"
#include "support/playedgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(CostlyStatements, RepeatedSavesAreSpreadOverTicks) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\n";
  std::string saves;
  for (int i = 0; i < 100; ++i) saves += "savegame(1)\n";
  scripts.replace(scripts.find(intro), intro.size(), intro + saves + "loadroom(cellar)\n");
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path log = game.folder() / "log.txt";
  const auto r = test::runprogram({test::playerpath(), "--data", game.data().string(), "--headless",
                                   "--ticks", "400", "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = test::readfile(log);
  // The first save is the tick's free file work; the saves after it hold the
  // cutscene back, and the message says so.
  EXPECT_NE(text.find("Scripts' file work went past the work of one tick with savegame(1), whose files moved "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("statements in one tick"), std::string::npos) << text;
  EXPECT_NE(text.find("Game saved to slot 1."), std::string::npos) << text;
  EXPECT_NE(text.find("Room loaded \"cellar\"."), std::string::npos) << text;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A room whose enter block holds one statement of about 190 KB and opens the
// room again as a sub room: the long statement is cut with one message
// (repeats folded), never copied whole again and again, and every one of the
// hundred ticks ends.
TEST(CostlyStatements, OverlongStatementInASelfEnteringRoomIsCut) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  std::string expanded;
  for (int i = 0; i < 62500; ++i) expanded += "[x]";
  const std::string enter = "//Room hall\non(enter)\n{\n";
  scripts.replace(scripts.find(enter), enter.size(),
                  enter + "beamto(hero;hall;" + expanded + ";10)\nsubroom(hall;1)\n");
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path log = game.folder() / "log.txt";
  const auto r = test::runprogram({test::playerpath(), "--data", game.data().string(), "--headless",
                                   "--ticks", "100", "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = test::readfile(log);
  const std::string cut =
      "Statement beamto(hero;hall;[x][x][x][x][x][x][x][x... cut to the 9999 characters a statement may have";
  const auto first = text.find(cut);
  ASSERT_NE(first, std::string::npos) << text.substr(0, 4000);
  // Said once: its repeats are only counted.
  int said = 0;
  for (std::size_t p = first; p != std::string::npos; p = text.find(cut, p + 1))
    if (text.substr(p, text.find('\n', p) - p).find("(repeated") == std::string::npos) ++said;
  EXPECT_EQ(said, 1) << text.substr(0, 4000);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

namespace fs = std::filesystem;

// The value of a number variable in a save's text, from its "i" line; -1 without one.
int savednumber(const std::string& save, const std::string& name) {
  const std::string key = "\ni;" + name + ";";
  const auto at = save.find(key);
  return at == std::string::npos ? -1 : std::atoi(save.c_str() + at + key.size());
}

// A save is whole when its last line counts the lines before it.
bool wholesave(const std::string& save) {
  std::istringstream in(save);
  int lines = 0;
  std::string line, last;
  while (std::getline(in, line)) {
    if (!last.empty()) ++lines;
    last = line;
  }
  return last == "e;" + std::to_string(lines) + "\r";
}

// A function started by the first cutscene that saves to a new slot, loads
// that slot and shows a room in a loop that never waits, each save about 110
// KB (a text variable of 64 KB), played for 150 ticks. A save and its load
// are worth more than a source's work, and past it the source runs a statement
// or two, so a tick writes one save, now and then two, and the game goes on
// saving tick after tick (counted as 1,000 statements each, a tick would write
// three or four). The log names the file
// statement that held the function back, never a count of statements. Each
// save is whole and passes the check of its load.
TEST(CostlyStatements, FileStatementsInALoopSpendTheTickByTheirBytes) {
  std::string intro = "setstring(big;ab)\n";
  for (int i = 0; i < 15; ++i) intro += "setstring(big;[big][big])\n";
  // The tick each save was written in: a clock that counts every tick, first
  // of the functions, kept in the number file, which no load turns back.
  const std::string more =
      "//Cutscene clock\nloadnum(ticks)\nsetnum(ticks;+1)\nsavenum(ticks)\nwait(0.02)\n"
      "//Cutscene saver\n@@repeat 300\nsetnum(saves;+1)\nsavegame([saves])\nloadgame([saves])\n"
      "loadroom(cellar)\n@@end\n";
  intro += "function(clock;-1)\nfunction(saver;-1)\n";
  constexpr int ticks = 150;
  const test::PlayedGame p = test::playminimal(test::minimalwithintro(intro, more), ticks);
  const std::string log = p.log();
  std::map<int, int> pertick;
  int saves = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(p.saves())) {
    if (!e.path().filename().string().starts_with("save.")) continue;
    const std::string save = test::readfile(e.path());
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_GT(save.size(), 100u << 10);
    EXPECT_TRUE(wholesave(save));
    ++pertick[savednumber(save, "ticks")];
    ++saves;
  }
  EXPECT_GE(saves, ticks / 2) << log.substr(0, 4000);
  EXPECT_LE(saves, ticks);
  // The loop's first tick has the free save and load of an ordinary tick as
  // well; file work held the function back then, so no later tick has them.
  ASSERT_FALSE(pertick.empty());
  const int first = pertick.begin()->first;
  for (const auto& [tick, n] : pertick) EXPECT_LE(n, tick == first ? 3 : 2) << "saves in tick " << tick;
  EXPECT_EQ(log.find("not loaded"), std::string::npos) << log.substr(0, 4000);
  EXPECT_EQ(log.find("not saved"), std::string::npos) << log.substr(0, 4000);
  EXPECT_NE(log.find("Script source obf2 stopped for this tick after loadgame([saves]), whose files moved "),
            std::string::npos)
      << log.substr(0, 4000);
  EXPECT_EQ(log.find("statements in one tick"), std::string::npos) << log.substr(0, 4000);
}

// Ninety-nine functions that each save and count the save, without waiting,
// and a clock, the first function, that saves the count in slot 2 at its 20th
// tick. Every function slot may run a statement past the tick's work, but
// once one of those has saved, the others wait for the next tick: a tick
// writes its free save, the two or three whose bytes fit in its work (about
// 8,000 statements each, with the flush) and one past it, never one for each
// function.
TEST(CostlyStatements, ManyFunctionsThatSaveWriteAFewSavesATick) {
  std::string intro = "function(clock;-1)\n", more = "//Cutscene clock\nsetnum(clock;+1)\nif_num(clock;20) savegame(2)\n";
  for (int i = 1; i < 100; ++i) {
    intro += "function(s" + std::to_string(i) + ";-1)\n";
    more += "//Cutscene s" + std::to_string(i) + "\nsavegame(1)\nsetnum(saves;+1)\n";
  }
  const test::PlayedGame p = test::playminimal(test::minimalwithintro(intro, more), 80);
  const std::string save = test::readfile(p.saves() / "save.002");
  ASSERT_FALSE(save.empty()) << p.log().substr(0, 4000);
  ASSERT_EQ(savednumber(save, "clock"), 20);
  const int saves = savednumber(save, "saves");
  EXPECT_GE(saves, 20);
  EXPECT_LE(saves, 5 * 20);
}

// Ninety-eight timers of the first cutscene, each holding a save to a slot of
// its own, all due in the tick after it ends; the loop1 block counts the ticks
// (function slots, too, wait while late file work holds the tick). The saves
// spread over ticks as those of the functions above do, a few a tick, and
// every one is written.
TEST(CostlyStatements, ManyTimersThatSaveWriteAFewSavesATick) {
  std::string intro;
  for (int i = 1; i < 99; ++i) intro += "timer(0.02)\nsavegame(" + std::to_string(i) + ")\n";
  std::string scripts = test::minimalwithintro(intro);
  const std::string loop = "on(loop1)\n{\n";
  scripts.replace(scripts.find(loop), loop.size(), loop + "setnum(clock;+1)\n");
  const test::PlayedGame p = test::playminimal(scripts, 250);
  std::map<int, int> pertick;
  int saves = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(p.saves())) {
    if (!e.path().filename().string().starts_with("save.")) continue;
    ++pertick[savednumber(test::readfile(e.path()), "clock")];
    ++saves;
  }
  EXPECT_EQ(saves, 98) << p.log().substr(0, 4000);
  for (const auto& [tick, n] : pertick) EXPECT_LE(n, 5) << "saves in tick " << tick;
}

}  // namespace
}  // namespace qv
