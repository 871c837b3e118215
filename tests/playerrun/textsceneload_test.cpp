// A text scene saved while its rows wait for a choice and loaded in a new run,
// by the player headless: the rows fade in again at the scene's own place and
// size (textscene(chat;10;60;300): left 10, width 300, the rows from y 60 down,
// one font height each), and a click acts only where a row is drawn, not
// where rows of a scene without a place would be (full width, at the bottom).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/image.h"
#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string key(int tick, int vk) {
  return std::to_string(tick) + " keydown " + std::to_string(vk) + "\n" + std::to_string(tick + 1) + " keyup " +
         std::to_string(vk) + "\n";
}

// The pointer moves there, and a few ticks later the click.
std::string click(int tick, int x, int y) {
  const std::string xy = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
  return std::to_string(tick - 5) + " mousemove" + xy + std::to_string(tick) + " mousedown mbleft" + xy +
         std::to_string(tick + 1) + " mouseup mbleft" + xy;
}

TEST(TextSceneLoad, RowsComeBackAtTheScenesOwnPlaceAndOnlyDrawnRowsTakeClicks) {
  // The hall's loop1, which also runs in text scenes: T starts the scene, S
  // saves it, L loads it; row 1 saves slot 2, row 2 slot 3.
  std::string scripts = test::readfile(test::fixturepath("minimal") + "/game.003");
  const std::string hall = "//Room hall\n";
  ASSERT_NE(scripts.find(hall), std::string::npos);
  scripts.replace(scripts.find(hall), hall.size(),
                  hall + "on(loop1)\n{\nif_keydown(T)\n{\ntextscene(chat;10;60;300)\n}\nif_keydown(S)\n{\n"
                         "savegame(1)\n}\nif_keydown(L)\n{\nloadgame(1)\n}\n}\n");
  scripts += "\n//Cutscene chat\nlevel (1)\n{\nrow (1;Again;true)\n{\nsavegame(2)\n}\nrow (2;Enough;true)\n{\n"
             "savegame(3)\nendscene()\n}\n}\n";
  test::BuiltGame game("minimal", {{"game.003", scripts}});
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path work = game.folder() / "run";
  const fs::path saves = work / "home/Documents/Quovex Games/Minimal Fixture/saves";
  auto play = [&](const std::string& name, const std::string& events, int shottick) {
    test::writefile(work / (name + ".txt"), events);
    const auto r = test::runprogram(test::ownfoldersplayer(
        work, game.data(),
        {"--ticks", "800", "--events", (work / (name + ".txt")).string(), "--log", "-", "--shot",
         std::to_string(shottick) + ":" + (work / (name + ".png")).string()}));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string why;
    std::optional<Image> shot = loadimage((work / (name + ".png")).string(), why);
    EXPECT_TRUE(shot) << why;
    return std::make_pair(r.output, shot ? shot->pixels : PixelBytes());
  };

  const auto [saved, before] = play("save", key(300, 'T') + key(400, 'S'), 390);
  ASSERT_NE(saved.find("Game saved to slot 1."), std::string::npos) << saved;
  ASSERT_TRUE(fs::exists(saves / "save.001"));
  EXPECT_NE(test::readfile(saves / "save.001").find("\r\nsx;10;60;300;"), std::string::npos);

  // The pointer has not moved in either run: the same picture, rows and all.
  // Then a click where a placeless scene's lower row would be, and one on
  // the upper row where it is drawn.
  const auto [loaded, after] = play("load", key(300, 'L') + click(600, 160, 197) + click(700, 100, 62), 590);
  ASSERT_NE(loaded.find("Saveslot 1 loaded."), std::string::npos) << loaded;
  EXPECT_TRUE(after == before) << "the rows after the load are not drawn as before the save";
  EXPECT_FALSE(fs::exists(saves / "save.003")) << "a click where no row is drawn chose one";
  EXPECT_TRUE(fs::exists(saves / "save.002")) << "a click on a drawn row chose none\n" << loaded;
}

}  // namespace
}  // namespace qv
