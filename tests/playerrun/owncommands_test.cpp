// Commands the player runs by itself, seen in headless runs of the minimal
// game: a step of one cell walks the character onto the next cell (whose walk
// map script then changes the room), and a controlled character put into
// another room is followed there by the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* intro;  // statements after the first cutscene's loadroom(hall)
  const char* loop;   // the main script's loop1 block
};

class OwnCommands : public testing::TestWithParam<Case> {};

TEST_P(OwnCommands, TheCellarIsLoaded) {
  const Case& c = GetParam();
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\n";
  scripts.replace(scripts.find(intro), intro.size(), intro + c.intro);
  const std::string loop = "on(loop1)\n{\n";
  scripts.replace(scripts.find(loop), loop.size(), loop + c.loop);
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path log = game.folder() / "log.txt";
  const auto r = test::runprogram({test::playerpath(), "--data", game.data().string(), "--headless",
                                   "--ticks", "600", "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = test::readfile(log);
  EXPECT_NE(text.find("Room loaded \"cellar\"."), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OwnCommands,
    testing::Values(Case{"StepOntoTheDoorCell", "beamto(hero;hall;11;15)\nstepto(hero;right)\n", ""},
                    Case{"FocusFollowedToAnotherRoom", "setfocus(hero)\n", "beamto(hero;cellar;10;15)\n"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qv
