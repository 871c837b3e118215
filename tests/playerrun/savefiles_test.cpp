// Save files the player finds at start, run by the player headless: the
// temporary file that a killed save left is removed (and nothing else), and a save larger than the save limit is refused before a
// byte of it is read (here a sparse file of 64 GB).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The intro loads slot 1 and then saves slot 2 of more than 100 000 bytes
// (two texts of the 65 536 characters a text holds at most): under a file size
// limit of 100 000 bytes the kernel kills the player in the middle of that
// write, as a crash would, and leaves the temporary file it was writing. Every
// file the game extracts stays below the limit.
TEST(SaveFiles, StaleTemporariesGoAndAnOversizedSaveIsRefused) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\n";
  scripts.replace(scripts.find(intro), intro.size(),
                  intro + "loadgame(1)\nsetstring(t;0123456789)\n@@repeat 13\nsetstring(t;[t][t])\n@@end\n"
                          "setstring(u;[t])\nsavegame(2)\n");
  test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path user = game.folder() / "home/Documents/Quovex Games/Minimal Fixture";
  const fs::path saves = user / "saves";
  const std::vector<std::string> player = {test::playerpath(), "--data", game.data().string(), "--headless",
                                           "--ticks", "200", "--log", "-"};

  std::vector<std::string> limited = {"prlimit", "--fsize=100000"};
  limited.insert(limited.end(), player.begin(), player.end());
  const auto killed = test::runprogram(limited);
  ASSERT_EQ(killed.status, -1) << killed.output;
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(saves))
    if (entry.path().filename().string().starts_with(".save.002.")) stale.push_back(entry.path());
  ASSERT_EQ(stale.size(), 1u) << killed.output;
  ASSERT_FALSE(fs::exists(saves / "save.002"));

  // Names of the shape of a temporary that the player's writes never make:
  // someone else's files, or unmarked ones that can't be told from them.
  std::vector<fs::path> kept = {saves / "notes.txt", saves / ".save.001.Ab12C", user / ".hidden"};
  for (const fs::path& folder : {user, saves})
    for (const char* name : {".notes.backup", ".a.123456", ".save.001.backup", ".config.cfg.x1Y2z3"})
      kept.push_back(folder / name);
  for (const fs::path& p : kept) test::writefile(p, "the user's");
  {
    std::ofstream(saves / "save.001").close();
    ASSERT_EQ(::truncate((saves / "save.001").c_str(), 64LL << 30), 0);
  }
  const auto r = test::runprogram(player);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_NE(r.output.find("Removed 1 unfinished temporary file in " + saves.string()), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("unfinished temporary"), r.output.rfind("unfinished temporary")) << r.output;
  EXPECT_NE(r.output.find("Saveslot 1 not loaded: save.001: refused, larger than the limit of 64 MB for a save"),
            std::string::npos)
      << r.output;
  EXPECT_GT(fs::file_size(saves / "save.002"), 100000u);
}

}  // namespace
}  // namespace qv
