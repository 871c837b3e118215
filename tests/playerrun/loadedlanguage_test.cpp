// The verb words of a language set by the language command and of the same
// language brought back by a load, played by the player headless: the first
// run sets the language and saves, the second loads that save in a new run.
// The game's walk word ("Walk to") and its own command text ("walk to")
// differ in case only; the action line says the translation either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"
#include "support/minimalintro.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(LoadedLanguage, TheActionLineSaysTheWordsTheLanguageCommandGave) {
  // Each run counts itself in nums.sav: the first sets the language and
  // saves, the second loads. Once the first cutscene has ended the main loop writes
  // the action line to strings.sav on every tick.
  const std::string intro =
      "loadnum(runs)\nsetnum(runs;+1)\nsavenum(runs)\n"
      "if_num(runs;1)\n{\nsetlanguage(DEUTSCH)\nsavegame(1)\n}\n"
      "if_num(runs;2)\n{\nloadgame(1)\n}\n";
  std::map<std::string, std::string> files = test::minimalwithloop(
      "setstring(seen;[actiontext])\nsavestring(seen)\n");
  ASSERT_FALSE(files.empty());
  files["game.003"] = test::withintro(files["game.003"], intro);
  ASSERT_FALSE(files["game.003"].empty());
  std::string languages = test::readfile(test::fixturepath("minimal") + "/game.004");
  languages.insert(languages.find("*/*Deutsch"), "walk to\n");
  languages += "Gehe zu\n";
  files["game.004"] = languages;
  ASSERT_NE(test::readfile(test::fixturepath("minimal") + "/game.001").find("Walkword : Walk to"), std::string::npos);

  test::BuiltGame game("minimal", files);
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path work = game.folder().path();
  const fs::path saves = work / "home/Documents/Quovex Games/Minimal Fixture/saves";
  const fs::path log = work / "log.txt";
  int runs = 0;
  for (const char* run : {"set by the command", "loaded in a new run"}) {
    SCOPED_TRACE(run);
    const auto r = test::runprogram(
        test::ownfoldersplayer(work, game.data(), {"--ticks", "400", "--log", log.string()}));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string strings = test::readfile(saves / "strings.sav");
    EXPECT_NE(strings.find("seen = Gehe zu"), std::string::npos) << strings << test::readfile(log);
    ++runs;
  }
  EXPECT_EQ(runs, 2);
  EXPECT_NE(test::readfile(log).find("Saveslot 1 loaded."), std::string::npos) << test::readfile(log);
}

}  // namespace
}  // namespace qv
