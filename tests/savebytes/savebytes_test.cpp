// The saves of every fixture game and of the demo, written by the player
// program headless, byte for byte as recorded in expected/<game>/. The play
// comes as recorded input: statements typed into the developer console enter
// rooms, take items, set variables and texts, move and light characters and
// objects, start effects, and save to slots 1 to 3; slot 2 is then loaded and
// the loaded state saved to slot 4. UPDATE_GOLDEN=1 records the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/memberreader.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A game and the names its play uses: the room it starts in with an object
// there, another room, its character, an item and a cutscene to run as a
// function.
struct Game {
  const char* name;  // a fixture under tests/fixtures, or "demo"
  const char* title;
  const char* room;
  const char* object;
  const char* otherroom;
  const char* character;
  const char* item;
  const char* function;
};

const Game games[] = {
    {"minimal", "Minimal Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"colours", "Colours Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"containers", "Containers Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"effects", "Effects Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"movingpictures", "Moving Pictures Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"nonascii", "Nonascii Fixture", "hall", "lamp1", "t\xFCre", "hero", "key", "main"},
    {"speed", "Speed Fixture", "hall", "lamp1", "cellar", "hero", "key", "main"},
    {"demo", "Moonlit Garden", "garden", "coin", "house", "hero", "coin", "hint"},
};

// The input that types line into the console and runs it, all in one tick.
std::string typed(int tick, const std::string& line) {
  const std::string t = std::to_string(tick) + " ";
  std::string s = t + "keydown 220\n" + t + "keyup 220\n";
  for (unsigned char c : line) s += t + "keypress " + std::to_string(c) + "\n";
  s += t + "keydown 13\n" + t + "keyup 13\n" + t + "keydown 220\n" + t + "keyup 220\n";
  return s;
}

constexpr int lasttick = 460;

std::string play(const Game& g) {
  const std::string room = g.room, other = g.otherroom, obj = g.object, ch = g.character;
  struct Step {
    int tick;
    std::string line;
  };
  const std::vector<Step> steps = {
      {50, "savegame(1)"},
      {80, "loadroom(" + other + ")"},
      {120, "setnum(apples;5)"},
      {121, "setnum(apples;+2)"},
      // A macron in a text: the record line cannot carry it exactly.
      {122, "setstring(word;a\xAF" "b c)"},
      {123, "setbool(found;true)"},
      {124, "additem(" + ch + ";" + g.item + ")"},
      {125, "textout(note;x\xAFy;20;30)"},
      {126, "group(grp;" + obj + ")"},
      {127, "setobj(" + obj + ";2)"},
      {128, "setobjalpha(" + obj + ";128)"},
      {129, "setobjlight(" + obj + ";10;20;30)"},
      {130, "setlight(" + other + ";100;120;140)"},
      {131, "setwalkmap(" + room + ";5;5;true)"},
      {132, "starteffect(fog;60)"},
      {133, "starteffect(lightning;1;20;10;300;190;255;255;160;8;30;2)"},
      {134, "runspeed(150)"},
      {135, "function(" + std::string(g.function) + ";*)"},
      {200, "savegame(2)"},
      {220, "loadroom(" + room + ")"},
      {260, "walkto(" + ch + ";9;9)"},
      {261, "charzoom(" + ch + ";80)"},
      {262, "setcharlight(" + ch + ";50;60;70)"},
      {263, "starteffect(zoom;160;100;150)"},
      {264, "delitem(" + ch + ";" + g.item + ")"},
      {300, "savegame(3)"},
      {320, "loadgame(2)"},
      {440, "savegame(4)"},
  };
  std::string events;
  for (const Step& s : steps) events += typed(s.tick, s.line);
  return events;
}

std::string expectedfolder(const Game& g) { return TEST_SOURCE_DIR "/savebytes/expected/" + std::string(g.name); }

// The first line where two saves differ, for the message.
std::string firstdifference(const std::string& want, const std::string& got) {
  const StringList a = splitlines(want), b = splitlines(got);
  for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    const std::string x = k < a.size() ? a[k] : "(none)", y = k < b.size() ? b[k] : "(none)";
    if (x != y) return "line " + std::to_string(k + 1) + ": expected \"" + x + "\", written \"" + y + "\"";
  }
  return "the line ends differ";
}

class SaveBytes : public ::testing::TestWithParam<Game> {};

TEST_P(SaveBytes, TheSavesOfAPlayAreTheRecordedBytes) {
  const Game& g = GetParam();
  const bool demo = std::string(g.name) == "demo";
  test::ScratchFolder work;
  const fs::path data = work / "data";
  const auto built =
      demo ? test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                               PLAYER_SOURCE_DIR "/games/demo", data.string()})
           : test::runprogram({test::gamebuilderpath(), test::fixturepath(g.name), data.string()});
  ASSERT_EQ(built.status, 0) << built.output;
  test::writefile(work / "play.events", play(g));
  fs::create_directories(work / "home");
  fs::create_directories(work / "xdg");
  fs::permissions(work / "xdg", fs::perms::owner_all);
  const auto r = test::runprogram({"env", "-u", "XDG_CONFIG_HOME", "HOME=" + (work / "home").string(),
                                   "XDG_RUNTIME_DIR=" + (work / "xdg").string(), TEST_BINARY_DIR "/../player",
                                   "-devmode", "--data", data.string(), "--headless", "--ticks",
                                   std::to_string(lasttick), "--events", (work / "play.events").string(),
                                   "--log", (work / "log.txt").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = test::readfile(work / "log.txt");
  EXPECT_NE(log.find("Saveslot 2 loaded."), std::string::npos) << log;
  const fs::path saves = work / "home/Documents/Quovex Games" / g.title / "saves";
  const bool record = std::getenv("UPDATE_GOLDEN") != nullptr;
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string file = "save.00" + std::to_string(slot);
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::is_regular_file(saves / file)) << log;
    const std::string written = test::readfile(saves / file);
    const fs::path expected = fs::path(expectedfolder(g)) / file;
    if (record) test::writefile(expected, written);
    ASSERT_TRUE(fs::is_regular_file(expected)) << "UPDATE_GOLDEN=1 records it";
    const std::string want = test::readfile(expected);
    EXPECT_TRUE(written == want) << firstdifference(want, written);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, SaveBytes, ::testing::ValuesIn(games),
                         [](const ::testing::TestParamInfo<Game>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv
