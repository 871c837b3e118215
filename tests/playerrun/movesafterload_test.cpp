// Moves saved on their way, run by the player headless: a text line, an
// object, a group and a walking character, saved while they move and loaded in
// a new run, each go on to their targets as in the run that saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr const char* savesunder = "home/Documents/Quovex Games/Minimal Fixture/saves";
// A function saves on every tick to slot k = 1, 2, ...; the new run loads the
// save of slot `loaded` and its function goes on saving from the next slot.
constexpr int lastslot = 90, loaded = 20;

// The minimal fixture with two more lamps in the hall, the intro replaced and
// a cutscene "probe" added.
std::map<std::string, std::string> movinggame(const std::string& intro) {
  std::string elements = test::readfile(test::fixturepath("minimal") + "/game.002");
  const std::string lamp = ";;Roomobject lamp1\nlamp\n200\n120\n1\n0\n0\n-\n";
  const std::size_t at = elements.find(lamp);
  if (at == std::string::npos) return {};
  elements.insert(at + lamp.size(), ";;Roomobject lamp2\nlamp\n40\n60\n1\n0\n0\n-\n"
                                    ";;Roomobject lamp3\nlamp\n70\n80\n1\n0\n0\n-\n");
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string oldintro = "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n";
  const std::size_t intro_at = scripts.find(oldintro);
  if (intro_at == std::string::npos) return {};
  scripts.replace(intro_at, oldintro.size(),
                  "//Cutscene intro\nloadroom(hall)\nwait(1)\n" + intro + "//Cutscene probe\nsetnum(k;+1)\nsavegame([k])\n");
  return {{"game.002", elements}, {"game.003", scripts}};
}

std::string field(const std::string& line, int n) {
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) {
    start = line.find(';', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return line.substr(start, line.find(';', start) - start);
}

// A thing that moves: the record line that holds it (its first fields) and
// the fields of its position and of its target.
struct Mover {
  const char* what;
  std::string record;
  int x, y, targetx, targety;
};

struct Place {
  double x = 0, y = 0, tx = 0, ty = 0;
  bool arrived() const { return x == tx && y == ty; }
};

std::optional<Place> placein(const std::string& save, const Mover& m) {
  std::istringstream in(save);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(m.record)) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Place{std::stod(field(line, m.x)), std::stod(field(line, m.y)), std::stod(field(line, m.targetx)),
                 std::stod(field(line, m.targety))};
  }
  return std::nullopt;
}

std::string slotfile(const fs::path& saves, int slot) {
  return test::readfile(saves / ("save." + std::string(slot < 10 ? "00" : "0") + std::to_string(slot)));
}

TEST(MovesAfterALoad, EachGoesOnToItsTargetAsInTheRunThatSaved) {
  // A line moved over 1.2 seconds, an object at level 8 on a slant, a group of
  // two over a second, and the hero walking.
  test::BuiltGame saving("minimal", movinggame("textout(m;MOVING;10;10)\nmovetext(m;300;40;1200ms)\n"
                                               "moveobj(lamp1;20;30;8)\ngroup(pair;lamp2;lamp3)\n"
                                               "moveobj(pair;250;100;1000ms)\nwalkto(hero;25;15;dontwait)\n"
                                               "function(probe;" + std::to_string(lastslot) + ")\n"));
  ASSERT_TRUE(saving.ok()) << saving.result().output;
  const fs::path work = saving.folder().path();
  const auto made = test::runprogram(test::ownfoldersplayer(work, saving.data(), {"--ticks", "400"}));
  ASSERT_EQ(made.status, 0) << made.output;

  // The new run shows the hall and loads the save.
  test::BuiltGame loading("minimal", movinggame("loadgame(" + std::to_string(loaded) + ")\n"));
  ASSERT_TRUE(loading.ok()) << loading.result().output;
  const fs::path again = loading.folder() / "again";
  fs::create_directories(again / savesunder);
  fs::copy(work / savesunder / ("save.0" + std::to_string(loaded)), again / savesunder);
  const auto reloaded = test::runprogram(test::ownfoldersplayer(again, loading.data(), {"--ticks", "400"}));
  ASSERT_EQ(reloaded.status, 0) << reloaded.output;

  const std::vector<Mover> movers = {
      {"the text line", "z;1;", 6, 7, 12, 13},
      {"the object", "o;hall;lamp1;", 8, 9, 6, 7},
      {"the group's first", "o;hall;lamp2;", 8, 9, 6, 7},
      {"the group's second", "o;hall;lamp3;", 8, 9, 6, 7},
      {"the walking character", "c;hero;", 4, 5, 4, 5},
  };
  for (const Mover& m : movers) {
    SCOPED_TRACE(m.what);
    const std::optional<Place> last = placein(slotfile(work / savesunder, lastslot), m);
    if (!last) {
      ADD_FAILURE() << "not in the last save";
      continue;
    }
    if (m.targetx != m.x) {
      EXPECT_TRUE(last->arrived()) << "the move of the run that saved takes longer than the slots";
    }
    // The first slot from which on each run stands where the run that saved ends.
    std::optional<int> arrived, arrivedagain;
    for (int slot = loaded + 1; slot <= lastslot; ++slot) {
      const std::optional<Place> first = placein(slotfile(work / savesunder, slot), m);
      const std::optional<Place> second = placein(slotfile(again / savesunder, slot), m);
      if (!first || !second) break;
      const auto there = [&last](const Place& p) { return p.x == last->x && p.y == last->y; };
      const auto note = [&slot](std::optional<int>& since, bool at) {
        if (!at)
          since.reset();
        else if (!since)
          since = slot;
      };
      note(arrived, there(*first));
      note(arrivedagain, there(*second));
    }
    // Each mover is checked, whatever became of the one before.
    if (!arrived || !arrivedagain) {
      ADD_FAILURE() << (arrived ? "never arrives after the load" : "never arrives");
      continue;
    }
    EXPECT_GT(*arrived, loaded + 1) << "arrives before the load";
    EXPECT_LE(std::abs(*arrivedagain - *arrived), 1);
  }
}

// A group keeps its shape through a load: a move of the group after it puts
// each member where it lay from the others.
TEST(MovesAfterALoad, AGroupMovedAfterALoadKeepsItsShape) {
  test::BuiltGame saving("minimal", movinggame("group(pair;lamp2;lamp3)\nsavegame(1)\n"));
  ASSERT_TRUE(saving.ok()) << saving.result().output;
  const fs::path work = saving.folder().path();
  const auto made = test::runprogram(test::ownfoldersplayer(work, saving.data(), {"--ticks", "150"}));
  ASSERT_EQ(made.status, 0) << made.output;
  // The move waits until the load has been applied.
  test::BuiltGame loading("minimal", movinggame("loadgame(1)\nwait(0.5)\nmoveobj(pair;100;150;0)\nwait(0.5)\n"
                                                "savegame(2)\n"));
  ASSERT_TRUE(loading.ok()) << loading.result().output;
  const fs::path again = loading.folder() / "again";
  fs::create_directories(again / savesunder);
  fs::copy(work / savesunder / "save.001", again / savesunder);
  const auto reloaded = test::runprogram(test::ownfoldersplayer(again, loading.data(), {"--ticks", "300"}));
  ASSERT_EQ(reloaded.status, 0) << reloaded.output;
  const std::string save = slotfile(again / savesunder, 2);
  // lamp2 stands at 40,60 and lamp3 at 70,80 in game.002.
  const std::optional<Place> first = placein(save, {"", "o;hall;lamp2;", 8, 9, 6, 7});
  const std::optional<Place> second = placein(save, {"", "o;hall;lamp3;", 8, 9, 6, 7});
  ASSERT_TRUE(first && second) << save;
  EXPECT_EQ(first->tx, 100);
  EXPECT_EQ(first->ty, 150);
  EXPECT_EQ(second->tx, 130);
  EXPECT_EQ(second->ty, 170);
  EXPECT_TRUE(first->arrived() && second->arrived());
}

}  // namespace
}  // namespace qv
