// Save files the player finds at start, run by the player headless: the
// temporary files that a killed save or settings write left are removed (and
// nothing else), and a save larger than the save limit is refused before a
// byte of it is read (here a sparse file of 64 GB).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(SaveFiles, StaleTemporariesGoAndAnOversizedSaveIsRefused) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\n";
  scripts.replace(scripts.find(intro), intro.size(), intro + "loadgame(1)\n");
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path user = game.folder() / "home/Documents/Quovex Games/Minimal Fixture";
  const fs::path saves = user / "saves";
  fs::create_directories(saves);
  const std::vector<fs::path> stale = {saves / ".save.001.Ab12Cd", saves / ".save.002.zzzzzz",
                                       user / ".config.cfg.x1Y2z3"};
  const std::vector<fs::path> kept = {saves / ".save.001.keep", saves / "notes.txt", saves / ".save.001.Ab12C",
                                      user / ".hidden"};
  for (const fs::path& p : stale) test::writefile(p, "half a save");
  for (const fs::path& p : kept) test::writefile(p, "the user's");
  {
    std::ofstream(saves / "save.001").close();
    ASSERT_EQ(::truncate((saves / "save.001").c_str(), 64LL << 30), 0);
  }
  const fs::path log = game.folder() / "log.txt";
  const auto r = test::runprogram({test::playerpath(), "--data", game.data().string(), "--headless",
                                   "--ticks", "200", "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  const std::string text = test::readfile(log);
  EXPECT_NE(text.find("Removed 2 unfinished temporary files in " + saves.string()), std::string::npos) << text;
  EXPECT_NE(text.find("Removed 1 unfinished temporary file in " + user.string()), std::string::npos) << text;
  EXPECT_NE(text.find("Saveslot 1 not loaded: save.001: refused, larger than the limit of 64 MB for a save"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace qv
