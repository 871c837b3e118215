// The player's own host services, each shown working through the real binary:
// a script or an input event that needs the service, and what the run then
// shows in its screenshots, saves or log. A service the player leaves unwired
// makes its case fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuiltGame;
using test::readfile;
using test::runprogram;

using test::playerpath;

// The fixture with its main script's loop block replaced: the block runs once,
// on the first tick after the intro (the flag the intro sets is cleared). It
// moves the pointer by script, runs a short cutscene (during which the events
// move the pointer away) and opens the menu by script three seconds later.
std::map<std::string, std::string> wiringscripts() {
  auto scripts = test::minimalwithloop(
      "if_bool(dooropen;true)\n{\nsetbool(dooropen;false)\n"
      "setnum(mousex;250)\nsetnum(mousey;150)\ncutscene(pause)\ntimer(3)\npopupmenu()\n}\n",
      "\n//Cutscene pause\nwait(1)");
  EXPECT_FALSE(scripts.empty()) << "the fixture's main script changed";
  return scripts;
}

// Ticks of that run: the pause cutscene runs from about tick 170 to 235, the
// menu opens at about 320.
constexpr int duringpause = 200;
constexpr int afterpause = 300;
constexpr int aftermenu = 450;

class GameRun {
 public:
  explicit GameRun(const BuiltGame& game) : game_(game) {}
  test::ProgramResult play(std::vector<std::string> args, bool devmode = false) {
    folders_.use();
    args.insert(args.begin(), {"--data", game_.data().string(), "--headless"});
    if (devmode) args.insert(args.begin(), "-devmode");
    args.insert(args.begin(), playerpath());
    return runprogram(args);
  }
  fs::path file(const std::string& name) const { return folder_ / name; }
  fs::path saves() const { return folders_.home() / "Documents/Quovex Games/Minimal Fixture/saves"; }
  Image shot(const std::string& name) const {
    std::string why;
    auto img = loadimage(file(name).string(), why);
    EXPECT_TRUE(img) << why;
    return img ? *img : Image();
  }

 private:
  const BuiltGame& game_;
  test::ScratchFolder folder_;
  test::PlayerFolders folders_{folder_.path()};
};

// Pixels that differ between two shots of the same size.
long differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += a.argb(x, y) != b.argb(x, y);
  return n;
}

bool white(const Image& img, int x, int y) { return (img.argb(x, y) & 0xFFFFFFu) > 0xE0E0E0u; }

class HostWiring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { game = new BuiltGame("minimal", wiringscripts()); }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(game->ok()) << game->result().output; }

  // The run to tick last with shots after the ticks listed.
  static GameRun& played(const std::vector<int>& shots, int last) {
    static std::unique_ptr<GameRun> run;
    run = std::make_unique<GameRun>(*game);
    const fs::path events = run->file("events.txt");
    test::writefile(events, std::to_string(duringpause) + " mousemove 10 10\n");
    std::vector<std::string> args = {"--ticks", std::to_string(last), "--events", events.string()};
    for (int t : shots)
      args.insert(args.end(), {"--shot", std::to_string(t) + ":" + run->file(std::to_string(t) + ".png").string()});
    const auto r = run->play(args);
    EXPECT_EQ(r.status, 0) << r.output;
    return *run;
  }

  static BuiltGame* game;
};
BuiltGame* HostWiring::game = nullptr;

// The script moves the pointer (movepointer); the cutscene keeps its position
// (cursorposition) and puts it back at its end (setcursorposition), though the
// player moved the mouse away meanwhile; the script opens the built-in menu
// through the key path (presskey).
TEST_F(HostWiring, PointerAndMenuServices) {
  GameRun& run = played({afterpause, aftermenu}, aftermenu);
  const Image back = run.shot(std::to_string(afterpause) + ".png");
  ASSERT_EQ(back.width, 320);
  EXPECT_TRUE(white(back, 252, 150)) << "the cursor is not where the script put it";
  EXPECT_FALSE(white(back, 12, 10)) << "the cursor stayed where the mouse moved in the cutscene";

  const Image menu = run.shot(std::to_string(aftermenu) + ".png");
  // The menu box covers much of the picture.
  EXPECT_GT(differing(back, menu), 320 * 200 / 10) << "popupmenu opened no menu";
}

// The lines after "f" of a save file, without their line ends.
std::vector<std::string> effectlines(const std::string& save) {
  std::vector<std::string> lines;
  std::size_t at = save.find("\r\nf\r\n");
  if (at == std::string::npos) return lines;
  at += 5;
  for (std::size_t end; (end = save.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(save.substr(at, end - at));
  return lines;
}

// The developer speed keys raise the game speed to 3 (the timer speed to 150,
// settimerspeed); a save made after it records the timer speed (timerspeed)
// and the canvas's filtering, on by the fixture's settings (antialias).
TEST(HostWiringSave, ASaveRecordsTheTimerSpeedAndTheFiltering) {
  std::string scripts = readfile(fs::path(test::fixturepath("minimal")) / "game.003");
  const std::string loop = "//Cutscene main\non(loop1)\n{\n}";
  ASSERT_NE(scripts.find(loop), std::string::npos);
  scripts.replace(scripts.find(loop), loop.size(),
                  "//Cutscene main\non(loop1)\n{\nif_bool(dooropen;true)\n{\n"
                  "setbool(dooropen;false)\ntimer(3)\nsavegame(1)\n}\n}");
  const BuiltGame game("minimal", {{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  GameRun run(game);
  std::string keys;
  for (int i = 0; i < 25; ++i) keys += "250 keydown 107\n250 keyup 107\n";  // numpad +
  test::writefile(run.file("keys.txt"), keys);
  const auto r = run.play({"--ticks", "600", "--events", run.file("keys.txt").string()}, true);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> f = effectlines(readfile(run.saves() / "save.001"));
  ASSERT_GE(f.size(), 10u);
  EXPECT_EQ(f[7].substr(f[7].rfind(';') + 1), "150") << "slow-motion line: " << f[7];
  EXPECT_EQ(f[9].substr(f[9].rfind(';') + 1), "-1") << "pixelate line: " << f[9];
}

// The developer line ends in the frame rate, which headless runs count on
// their virtual clock: 0 until the first second is counted, then 100. The
// line is what a developer-mode shot has over a plain one in its top rows.
TEST(HostWiringDeveloperLine, ShowsTheHeadlessFrameRate) {
  const BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  constexpr int early = 45;  // frame 90
  constexpr int late = 300;  // frame 600
  auto shots = [&](bool devmode, GameRun& run) {
    const auto r = run.play({"--ticks", std::to_string(late), "--shot",
                             std::to_string(early) + ":" + run.file("early.png").string(),
                             "--shot", std::to_string(late) + ":" + run.file("late.png").string()},
                            devmode);
    EXPECT_EQ(r.status, 0) << r.output;
  };
  GameRun dev(game), plain(game);
  shots(true, dev);
  shots(false, plain);
  // The rightmost column where the developer-mode shot differs in the line's rows.
  auto lineend = [&](const std::string& name) {
    const Image a = dev.shot(name), b = plain.shot(name);
    int end = -1;
    for (int y = 0; y < 16 && y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.argb(x, y) != b.argb(x, y)) end = std::max(end, x);
    return end;
  };
  const int zero = lineend("early.png"), hundred = lineend("late.png");
  ASSERT_GE(zero, 0) << "no developer line";
  // Two more digits, each several pixels wide.
  EXPECT_GE(hundred - zero, 6) << "the developer line shows the same rate after a second";
}

// A game the loader refuses: the error dialog tells why (on standard error when
// headless) and the run ends with status 1.
TEST(HostWiringLoader, TheLoadersErrorDialogNamesTheReasonAndTheRunFails) {
  std::string settings = readfile(fs::path(test::fixturepath("minimal")) / "game.001");
  settings.replace(0, settings.find(' '), "1.0");
  const BuiltGame old("minimal", {{"game.001", settings}});
  ASSERT_TRUE(old.ok()) << old.result().output;
  GameRun run(old);
  const auto r = run.play({"--ticks", "200"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("older version"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace qv
