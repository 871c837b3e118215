// A click block that loads a save, run by the player headless: the first
// cutscene saves and clicks the lamp, whose block counts its runs in nums.sav,
// loads the save and goes on. Nothing clicks again, so the block runs once and
// its statements after the load run too.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The minimal fixture with the intro and the lamp's click block replaced.
std::string loadingscripts(const std::string& clickblock) {
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string intro = "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n";
  const std::string lamp = "//Object lamp1;hall\n";
  scripts.replace(scripts.find(intro), intro.size(),
                  "//Cutscene intro\nloadroom(hall)\nsavegame(1)\nsimclick(lamp1)\n");
  scripts.insert(scripts.find(lamp) + lamp.size(), "on(click)\n{\n" + clickblock + "}\n");
  return scripts;
}

TEST(LoadFromABlock, TheBlockRunsOnceAndGoesOnAfterTheLoad) {
  // With a wait after the load, without one, and with the count saved last;
  // the three games run at once.
  const std::vector<std::string> blocks = {
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nwait(2)\nsetnum(after;1)\nsavegame(2)\n",
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nsetnum(after;1)\nsavegame(2)\n",
      "loadnum(cnt)\nsetnum(cnt;+1)\nsavenum(cnt)\nloadgame(1)\nwait(2)\nsetnum(after;1)\nsavenum(after)\n"
      "savegame(2)\n",
  };
  struct Run {
    std::unique_ptr<test::BuiltGame> game;
    test::ProgramResult result;
  };
  std::vector<std::future<Run>> runs;
  for (const std::string& block : blocks)
    runs.push_back(std::async(std::launch::async, [block] {
      Run run;
      run.game = std::make_unique<test::BuiltGame>(
          "minimal", std::map<std::string, std::string>{{"game.003", loadingscripts(block)}});
      if (!run.game->ok()) return run;
      const fs::path work = run.game->folder().path();
      run.result = test::runprogram(
          test::ownfoldersplayer(work, run.game->data(), {"--ticks", "400", "--log", (work / "log.txt").string()}));
      return run;
    }));
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(blocks[k]);
    const Run run = runs[k].get();
    ASSERT_TRUE(run.game->ok()) << run.game->result().output;
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const fs::path work = run.game->folder().path();
    const fs::path saves = work / "home/Documents/Quovex Games/Minimal Fixture/saves";
    const std::string nums = test::readfile(saves / "nums.sav");
    EXPECT_NE(nums.find("cnt = 1\r\n"), std::string::npos) << nums;
    const std::string text = test::readfile(work / "log.txt");
    std::size_t loads = 0;
    for (std::size_t at = 0; (at = text.find("Saveslot 1 loaded.", at)) != std::string::npos; ++at) ++loads;
    EXPECT_EQ(loads, 1u) << text;
    EXPECT_EQ(text.find("(repeated"), std::string::npos) << text;
    // The statements after the load ran: the later save holds what they set.
    EXPECT_NE(test::readfile(saves / "save.002").find("\ni;after;1;"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qv
