// The player's own host services, each shown working through the real binary:
// a script or an input event that needs the service, and what the run then
// shows in its screenshots, saves or log. A service the player leaves unwired
// makes its case fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/image.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuiltGame;
using test::readfile;
using test::runprogram;

std::string playerpath() { return TEST_BINARY_DIR "/../player"; }

// The fixture's scripts with its main script's loop block replaced: the block
// runs once, on the first tick after the intro, as the flag the intro sets is
// cleared.
std::map<std::string, std::string> mainloop(const std::string& once) {
  std::string scripts = readfile(fs::path(test::fixturepath("minimal")) / "game.003");
  const std::string loop = "//Cutscene main\non(loop1)\n{\n}";
  const std::size_t at = scripts.find(loop);
  EXPECT_NE(at, std::string::npos) << "the fixture's main script changed";
  if (at != std::string::npos)
    scripts.replace(at, loop.size(),
                    "//Cutscene main\non(loop1)\n{\nif_bool(dooropen;true)\n{\n"
                    "setbool(dooropen;false)\n" +
                        once + "\n}\n}");
  return {{"game.003", scripts}};
}

class GameRun {
 public:
  explicit GameRun(const BuiltGame& game) : game_(game) {
    fs::create_directories(home_);
    fs::create_directories(run_);
    fs::permissions(run_, fs::perms::owner_all);
  }
  test::ProgramResult play(std::vector<std::string> args) {
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    args.insert(args.begin(), {playerpath(), "--data", game_.data().string(), "--headless"});
    return runprogram(args);
  }
  fs::path file(const std::string& name) const { return folder_ / name; }
  fs::path saves() const { return home_ / "Documents/Quovex Games/Minimal Fixture/saves"; }
  Image shot(const std::string& name) const {
    std::string why;
    auto img = loadimage(file(name).string(), why);
    EXPECT_TRUE(img) << why;
    return img ? *img : Image();
  }

 private:
  const BuiltGame& game_;
  test::ScratchFolder folder_;
  fs::path home_ = folder_ / "home";
  fs::path run_ = folder_ / "run";
};

// Pixels that differ between two shots of the same size.
long differing(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += a.argb(x, y) != b.argb(x, y);
  return n;
}

// The tick by which the fixture's intro has ended and the loop block has run.
constexpr int aftertheintro = 400;

TEST(HostWiring, PopupmenuOpensTheBuiltInMenuThroughTheKeyPath) {
  const BuiltGame plain("minimal", mainloop("setnum(n;1)"));
  const BuiltGame menu("minimal", mainloop("popupmenu()"));
  ASSERT_TRUE(plain.ok()) << plain.result().output;
  ASSERT_TRUE(menu.ok()) << menu.result().output;
  GameRun a(plain), b(menu);
  const std::string shot = std::to_string(aftertheintro) + ":";
  ASSERT_EQ(a.play({"--ticks", std::to_string(aftertheintro), "--shot",
                    shot + a.file("s.png").string()})
                .status,
            0);
  ASSERT_EQ(b.play({"--ticks", std::to_string(aftertheintro), "--shot",
                    shot + b.file("s.png").string()})
                .status,
            0);
  // The menu box covers much of the picture.
  EXPECT_GT(differing(a.shot("s.png"), b.shot("s.png")), 320 * 200 / 10);
}

}  // namespace
}  // namespace qv
