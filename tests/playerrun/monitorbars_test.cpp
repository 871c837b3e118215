// The monitor effect's frame counter, run by the player headless: it moves
// once per drawn frame, so its bars jump every 25 frames. Two saves ten ticks
// apart carry the counter.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "gamedata/memberreader.h"
#include "gamedata/textfields.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The frame counter: field 4 of the monitor's line, the sixth after the
// screen effects' tag "f".
int monitorframe(const fs::path& save) {
  const StringList lines = splitlines(test::readfile(save));
  for (std::size_t i = 0; i + 6 < lines.size(); ++i)
    if (lines[i] == "f") return std::stoi(getfield(lines[i + 6], 4));
  ADD_FAILURE() << save << " has no screen effects";
  return 0;
}

TEST(MonitorBars, TheFrameCounterMovesOncePerDrawnFrame) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n";
  // wait(0.2) is 10 ticks: the cutscene's next statement runs on the tenth tick after.
  scripts.replace(scripts.find(intro), intro.size(),
                  "//Cutscene intro\nloadroom(hall)\nwait(1)\nstarteffect(monitor)\nwait(0.2)\nsavegame(1)\n"
                  "wait(0.2)\nsavegame(2)\n");
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const auto r = test::runprogram(
      {test::playerpath(), "--data", game.data().string(), "--headless", "--ticks", "200"});
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path saves = game.folder() / "home/Documents/Quovex Games/Minimal Fixture/saves";
  const int first = monitorframe(saves / "save.001"), second = monitorframe(saves / "save.002");
  // Headless runs draw 100 frames a second and run 50 ticks: 20 frames in 10
  // ticks, counted 1..50 round.
  EXPECT_EQ((second - first + 50) % 50, 20) << first << " then " << second;
}

}  // namespace
}  // namespace qv
