// The player on the snow fixture: flakes fall from the top, end where the
// hall's particle mask begins, and leave the screen once the snow stops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/image.h"
#include "support/builtgame.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct GreenCount {
  int above = 0;  // rows above the mask, which begins at row 120
  int below = 0;
};

GreenCount greenflakes(const Image& img) {
  GreenCount n;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if ((img.argb(x, y) & 0xFFFFFFu) != 0x00FF00u) continue;
      ++(y < 120 ? n.above : n.below);
    }
  return n;
}

TEST(ParticlesRun, SnowFallsInsideTheMaskAndLeaves) {
  test::BuiltGame game{"particles"};
  ASSERT_TRUE(game.ok()) << game.result().output;
  const fs::path out = game.folder().path();
  fs::create_directories(out / "home");
  fs::create_directories(out / "run");
  fs::permissions(out / "run", fs::perms::owner_all);
  setenv("HOME", (out / "home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (out / "run").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");

  const auto r = test::runprogram({TEST_BINARY_DIR "/../player", "--data", game.data().string(),
                                   "--headless", "--ticks", "600", "--shot",
                                   "100:" + (out / "snow.png").string(), "--shot",
                                   "140:" + (out / "later.png").string(), "--shot",
                                   "600:" + (out / "after.png").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::string why;
  const auto snow = loadimage((out / "snow.png").string(), why);
  const auto later = loadimage((out / "later.png").string(), why);
  const auto after = loadimage((out / "after.png").string(), why);
  ASSERT_TRUE(snow && later && after) << why;

  const GreenCount s = greenflakes(*snow), l = greenflakes(*later), a = greenflakes(*after);
  EXPECT_GT(s.above, 100);  // the pre-run filled the sky at once
  EXPECT_LE(s.below, 4 * 8);  // at most the half of a flake that reached the mask line
  EXPECT_LE(l.below, 4 * 8);
  EXPECT_NE(snow->pixels, later->pixels);  // the flakes moved
  EXPECT_EQ(a.above + a.below, 0);
}

}  // namespace
}  // namespace qv
