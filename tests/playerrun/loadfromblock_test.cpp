// A click block that loads a save, run by the player headless: the first
// cutscene saves and clicks the lamp, whose block counts its runs in nums.sav,
// loads the save and goes on. Nothing clicks again, so the block runs once and
// its statements after the load run too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The minimal fixture with the intro and the lamp's click block replaced.
std::string loadingscripts(const std::string& clickblock) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n";
  const std::string lamp = "//Object lamp1;hall\n";
  scripts.replace(scripts.find(intro), intro.size(), "//Cutscene intro\nloadroom(hall)\nsavegame(1)\nsimclick(lamp1)\n");
  scripts.insert(scripts.find(lamp) + lamp.size(), "on(click)\n{\n" + clickblock + "}\n");
  return scripts;
}

TEST(LoadFromABlock, TheBlockRunsOnceAndGoesOnAfterTheLoad) {
  // With a wait after the load, without one, and with the count saved last.
  const char* const blocks[] = {
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nwait(2)\nsetnum(after;1)\nsavegame(2)\n",
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nsetnum(after;1)\nsavegame(2)\n",
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nwait(2)\nsetnum(after;1)\nsavenum(after)\n"
      "savegame(2)\n",
  };
  for (const char* block : blocks) {
    SCOPED_TRACE(block);
    test::BuiltGame game("minimal", std::map<std::string, std::string>{{"game.003", loadingscripts(block)}});
    ASSERT_TRUE(game.ok()) << game.result().output;
    test::playerfolders(game.folder().path());
    const fs::path log = game.folder() / "log.txt";
    const auto r = test::runprogram({TEST_BINARY_DIR "/../player", "--data", game.data().string(), "--headless",
                                     "--ticks", "400", "--log", log.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path saves = game.folder() / "home/Documents/Quovex Games/Minimal Fixture/saves";
    const std::string nums = test::readfile(saves / "nums.sav");
    EXPECT_NE(nums.find("cnt = 1\r\n"), std::string::npos) << nums;
    const std::string text = test::readfile(log);
    const auto loads = [&text] {
      int n = 0;
      for (std::size_t at = 0; (at = text.find("Saveslot 1 loaded.", at)) != std::string::npos; ++at) ++n;
      return n;
    };
    EXPECT_EQ(loads(), 1) << text;
    EXPECT_EQ(text.find("(repeated"), std::string::npos) << text;
    // The statements after the load ran: the later save holds what they set.
    const std::string second = test::readfile(saves / "save.002");
    EXPECT_NE(second.find("\ni;after;1;"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qv
