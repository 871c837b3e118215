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
  // A hundred plain statements run in one tick without either message.
  EXPECT_NE(text.find("Script source cut ran 10000 statements in one tick"), std::string::npos) << text;
  EXPECT_NE(text.find("Game saved to slot 1."), std::string::npos) << text;
  EXPECT_NE(text.find("Room loaded \"cellar\"."), std::string::npos) << text;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// A room whose enter block holds one statement of about 190 KB and opens the
// room again as a sub room: the long statement is refused with one message
// (repeats folded), never copied whole again and again, and every one of the
// hundred ticks ends.
TEST(CostlyStatements, OverlongStatementInASelfEnteringRoomIsRefused) {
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
  const std::string refused = "Statement beamto(hero;hall;[x][x][x][x][x][x][x][x... refused: ";
  const auto first = text.find(refused);
  ASSERT_NE(first, std::string::npos) << text.substr(0, 4000);
  EXPECT_NE(text.find("it has more than the 9999 characters a statement may have", first), std::string::npos);
  // Said once: its repeats are only counted.
  int said = 0;
  for (std::size_t p = first; p != std::string::npos; p = text.find(refused, p + 1))
    if (text.substr(p, text.find('\n', p) - p).find("(repeated") == std::string::npos) ++said;
  EXPECT_EQ(said, 1) << text.substr(0, 4000);
}

}  // namespace
}  // namespace qv
