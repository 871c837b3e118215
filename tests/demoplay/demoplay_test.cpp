// The bundled demo played by the player program from recorded input: taking
// the coin, saving, NEW from the built-in menu and the whole night to its end,
// then loading the save in a new process. The game's state is read from the
// saves the player writes through its menu along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gamedata/basetypes.h"
#include "gamedata/memberreader.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::playerpath;
std::string events(const std::string& name) { return TEST_SOURCE_DIR "/demoplay/" + name; }

class DemoPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new test::ScratchFolder;
    built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                              PLAYER_SOURCE_DIR "/games/demo", (*folder / "data").string()});
    if (built.status != 0) return;
    // Take the coin, save to slot 1, NEW, save to slot 3 once the intro is
    // over, play the night to its end and save to slot 4. The gardener opens
    // the door with the key from its threshold and is not walked off it: the
    // next click on the door has to lead him in.
    first = play("coin_save_new_finish.events", 8050);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(built.status, 0) << built.output;
    ASSERT_EQ(first.status, 0) << first.output;
  }

  // A headless run with a home and runtime folder of the suite's own, so that
  // the saves of one run are there for the next.
  static test::ProgramResult play(const std::string& input, int ticks) {
    test::playerfolders(folder->path());
    return test::runprogram({playerpath(), "--data", (*folder / "data").string(), "--headless", "--ticks",
                             std::to_string(ticks), "--events", events(input), "--log", "-"});
  }

  static StringList save(int slot) {
    fs::path file = *folder / "home/Documents/Quovex Games/Moonlit Garden/saves" /
                    ("save.00" + std::to_string(slot));
    EXPECT_TRUE(fs::exists(file)) << file;
    return splitlines(test::readfile(file));
  }
  static bool has(const StringList& lines, const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return startswith(l, head); });
  }
  // The first of the gardener's inventories: after his record, his states and
  // his inventory position.
  static StringList inventory(const StringList& lines) {
    auto c = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return startswith(l, "c;hero;"); });
    StringList items;
    if (c == lines.end() || lines.end() - c < 3) return items;
    for (auto l = c + 3; l != lines.end() && *l != "next" && *l != "end"; ++l) items.push_back(*l);
    return items;
  }

  static inline test::ScratchFolder* folder = nullptr;
  static inline test::ProgramResult built, first;
};

TEST_F(DemoPlay, NewBringsTheCoinBackAndTheNightCanBeFinished) {
  EXPECT_NE(first.output.find("Saveslot 99 loaded."), std::string::npos) << first.output;
  StringList taken = save(1);
  EXPECT_FALSE(has(taken, "o;garden;coin;"));
  EXPECT_EQ(inventory(taken), StringList{"coin;1"});

  StringList renewed = save(3);
  EXPECT_TRUE(has(renewed, "o;garden;coin;"));
  EXPECT_EQ(inventory(renewed), StringList{});
  EXPECT_TRUE(has(renewed, "i;progress;0;"));

  StringList finished = save(4);
  EXPECT_TRUE(has(finished, "b;lamplit;-1"));
  EXPECT_TRUE(has(finished, "i;progress;6;"));
  EXPECT_TRUE(has(finished, "c;hero;house;"));
  EXPECT_EQ(inventory(finished), StringList{});
}

TEST_F(DemoPlay, ALoadInANewProcessKeepsTheCoinTaken) {
  // Load slot 1 from the built-in menu once the intro is over, then save to slot 2.
  auto r = play("load_in_a_new_process.events", 1950);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Saveslot 1 loaded."), std::string::npos) << r.output;
  StringList loaded = save(2);
  EXPECT_FALSE(has(loaded, "o;garden;coin;"));
  EXPECT_EQ(inventory(loaded), StringList{"coin;1"});
  EXPECT_TRUE(has(loaded, "i;progress;2;"));
}

}  // namespace
}  // namespace qv
