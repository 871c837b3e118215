// A first cutscene that writes a save a hundred times in a row, run by the
// player headless: the saves no longer all fall into one tick (each counts as
// many statements, so the source's statement budget stops the cutscene after a
// few), and the cutscene still goes on to its end in later ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"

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
  const auto r = test::runprogram({TEST_BINARY_DIR "/../player", "--data", game.data().string(), "--headless",
                                   "--ticks", "400", "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = test::readfile(log);
  // A hundred plain statements run in one tick without either message.
  EXPECT_NE(text.find("Script source cut ran 10000 statements in one tick"), std::string::npos) << text;
  EXPECT_NE(text.find("Game saved to slot 1."), std::string::npos) << text;
  EXPECT_NE(text.find("Room loaded \"cellar\"."), std::string::npos) << text;
}

}  // namespace
}  // namespace qv
