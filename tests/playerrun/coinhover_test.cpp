// The item grid of a coin room on a wide screen, run by the player headless:
// the game is 854 wide and the coin room 400, so the room's centring offset is
// 227. With the interface opened at (0, 0), the grid's cell (item map at 100,
// 200; cells of 50) is drawn at 100 + 30 + 227 = 357 .. 407 across and
// 200 + 5 = 205 .. 255 down; the pointer at (380, 230) is over the key drawn
// there, and the key's "mouse" block writes save 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/builtgame.h"
#include "support/playerrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CoinHover, ItemsAreHoveredWhereTheyAreDrawn) {
  const std::string source = test::fixturepath("minimal") + "/";
  std::map<std::string, std::string> files;
  files["build.cfg"] = replaced(replaced(test::readfile(source + "build.cfg"), "height = 200", "height = 480"),
                                "width = 320", "width = 854");
  // The coin interface on, its room "pack".
  files["game.001"] = replaced(test::readfile(source + "game.001"), "0\n-1\n0\n0\n\n40\n", "0\n-1\n-1\n0\npack\n40\n");
  const std::string room =
      "//Room pack\n400\n300\n0\n0\n100\n180\n100\ncellar\n\n0\n255;255;255\n@@repeat 3\n0;0\n0\n\n0\n0\n0\n1\n"
      "0;0;0;0;0;0;0;0\n@@end\n-1\n100;200;1;1;;;\n@@walkmap cellar.map\n";
  files["game.002"] = replaced(test::readfile(source + "game.002"), "//Room cellar\n", room + "//Room cellar\n");
  files["game.003"] = replaced(
      replaced(test::readfile(source + "game.003"),
               "//Cutscene intro\nloadroom(hall)\nspeech(hero;|#1)\nsetbool(dooropen;true)\n",
               "//Cutscene intro\nloadroom(hall)\nadditem(none;key)\ncoinsub(pack;0)\n"),
      "//Item key\n", "//Item key\non(mouse)\n{\nsavegame(2)\n}\n");
  test::BuiltGame game("minimal", files);
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::playerfolders(game.folder().path());
  const fs::path events = game.folder() / "pointer.events";
  test::writefile(events, "150 mousemove 380 230\n");
  const auto r = test::runprogram({test::playerpath(), "--data", game.data().string(), "--headless",
                                   "--ticks", "200", "--events", events.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(game.folder() / "home/Documents/Quovex Games/Minimal Fixture/saves/save.002"));
}

}  // namespace
}  // namespace qv
