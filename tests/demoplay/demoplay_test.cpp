// The bundled demo played by the player program from recorded input: taking
// the coin, saving, NEW from the built-in menu and the whole night to its end,
// then loading the save in a new process, and each verb on the doors. The
// game's state is read from the saves the player writes through its menu
// along the way, what the gardener says from screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "gamedata/basetypes.h"
#include "gamedata/memberreader.h"
#include "gamedata/textfields.h"
#include "gamedata/textmetrics.h"
#include "platform/audio.h"
#include "platform/image.h"
#include "platform/zip.h"
#include "support/builtgame.h"
#include "support/playerrun.h"
#include "support/readbuiltgame.h"
#include "support/testhost.h"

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
    // over, play the night on to the matches in hand and save to slot 4,
    // light the lamp and watch the end. The gardener opens the door with the
    // key from its threshold and is not walked off it: the next click on the
    // door has to lead him in.
    first = play("coin_save_new_finish.events", 8050,
                 {"--shot", std::to_string(theend) + ":" + (*folder / "theend.png").string()});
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
  static test::ProgramResult play(const std::string& input, int ticks,
                                  const std::vector<std::string>& more = {}) {
    test::playerfolders(folder->path());
    std::vector<std::string> args = {playerpath(), "--data", (*folder / "data").string(), "--headless",
                                     "--ticks", std::to_string(ticks), "--events", events(input), "--log", "-"};
    args.insert(args.end(), more.begin(), more.end());
    return test::runprogram(args);
  }

  // A tick of the finale while "The End" is shown.
  static constexpr int theend = 7600;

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

  StringList lastmove = save(4);
  EXPECT_FALSE(has(lastmove, "b;lamplit;-1"));
  EXPECT_TRUE(has(lastmove, "i;progress;5;"));
  EXPECT_TRUE(has(lastmove, "c;hero;house;"));
  EXPECT_EQ(inventory(lastmove), StringList{"matches;1"});

  // The matches lit the lamp and "The End" was shown (in the title's
  // colour): then the game began again from its restart point, in the garden.
  std::string why;
  const auto shot = loadimage((*folder / "theend.png").string(), why);
  ASSERT_TRUE(shot) << why;
  int title = 0;  // pixels of the title colour where the words stand
  for (int y = 90; y < 140; ++y)
    for (int x = 220; x < 420; ++x) title += (shot->argb(x, y) & 0xFFFFFFu) == 0xFFEBBEu;
  EXPECT_GT(title, 200);
  const std::size_t saved = first.output.find("Game saved to slot 4.");
  ASSERT_NE(saved, std::string::npos) << first.output;
  const std::string after = first.output.substr(saved);
  const std::string restarted = "Saveslot 99 loaded.", garden = "Room loaded \"garden\".";
  ASSERT_NE(after.find(restarted), std::string::npos) << first.output;
  EXPECT_NE(after.find(garden, after.find(restarted)), std::string::npos) << first.output;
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

// The columns from the first to the last pixel of the gardener's speech
// colour (as drawn) in full: 0 when he says nothing.
int spokenwidth(const Image& shot) {
  int left = shot.width, right = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if ((shot.argb(x, y) & 0xFFFFFFu) == 0xFFE0A0u) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < 0 ? 0 : right - left + 1;
}

// The widths of the widest lines the gardener speaks these texts in (without
// the blank a broken line ends in), in the demo's speech font, read into this
// process from the built game.
std::vector<int> speechwidths(const fs::path& game, const std::vector<std::string>& texts) {
  resetmainvars();
  test::TestHost host;
  zipmaster().reset();
  audio::init(audio::Output::buffer);
  std::vector<int> widths;
  {
    test::ScratchFolder work;
    if (test::readbuiltgame(game, work.path(), 640, 400))
      for (const std::string& text : texts) {
        int widest = 0;
        for (std::string line : speechlines(text, 1, 640)) {
          while (!line.empty() && line.back() == ' ') line.pop_back();
          widest = std::max(widest, textwidth(line, 1));
        }
        widths.push_back(widest);
      }
  }
  audio::shutdown();
  zipmaster().reset();
  return widths;
}

TEST_F(DemoPlay, EachVerbOnTheDoorsDoesWhatItSaysAndALookLeavesTheGardenerWhereHeIs) {
  struct Spoken {
    int tick;
    std::string text;
  };
  const std::vector<Spoken> spoken = {
      {2060, "My front door. Locked, of course."},
      {2250, "Locked. My key should fit: Use it in the task bar, then the door."},
      {2960, "The door stands open."},
      {3460, "The way back to the garden."},
  };
  std::vector<std::string> more, texts;
  for (const Spoken& s : spoken) {
    more.insert(more.end(), {"--shot", std::to_string(s.tick) + ":" + (*folder / ("door" + std::to_string(s.tick) + ".png")).string()});
    texts.push_back(s.text);
  }
  const auto r = play("doors.events", 3700, more);
  ASSERT_EQ(r.status, 0) << r.output;

  // Each line as it is spoken: its width in the shot is that of its widest
  // line in the speech font, less what of the letters at its ends has no
  // pixel in the colour in full (thin strokes such as an "r" or a full stop
  // are all blended with the room behind).
  const std::vector<int> widths = speechwidths(folder->path(), texts);
  ASSERT_EQ(widths.size(), spoken.size());
  for (std::size_t k = 0; k < spoken.size(); ++k) {
    std::string why;
    const auto shot = loadimage((*folder / ("door" + std::to_string(spoken[k].tick) + ".png")).string(), why);
    ASSERT_TRUE(shot) << why;
    const int width = spokenwidth(*shot);
    EXPECT_LE(width, widths[k]) << spoken[k].text;
    EXPECT_GE(width, widths[k] - 20) << spoken[k].text;
  }

  // Looking at the open front door left the gardener in the garden, on the
  // threshold where opening it left him; "Use" then led him in, and looking
  // at the back door left him in the house where he came in.
  const std::size_t saved5 = r.output.find("Game saved to slot 5."),
                    house = r.output.find("Room loaded \"house\"."),
                    saved6 = r.output.find("Game saved to slot 6.");
  ASSERT_NE(saved5, std::string::npos) << r.output;
  ASSERT_NE(saved6, std::string::npos) << r.output;
  EXPECT_LT(saved5, house) << r.output;
  EXPECT_LT(house, saved6) << r.output;
  EXPECT_EQ(r.output.find("Room loaded \"garden\".", house), std::string::npos) << r.output;
  const StringList opened = save(5), inside = save(6);
  EXPECT_TRUE(has(opened, "o;garden;door;2;"));
  EXPECT_TRUE(has(opened, "c;hero;garden;"));
  EXPECT_TRUE(has(inside, "c;hero;house;"));
  for (const std::string& line : inside)
    if (startswith(line, "c;hero;")) {
      EXPECT_EQ(getfield(line, 6) + "," + getfield(line, 7), "6,19") << line;
    }
}

}  // namespace
}  // namespace qv
