// Screenshots of the fixture games compared with the golden images under
// tests/golden/: the loading screen, and the first room with the hero's speech
// in the game's font 1; each screen effect, each room transition part-way and
// a floor reflection and wall mirror of the hero. UPDATE_GOLDEN=1 writes
// the shots as the new golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/imagefile.h"
#include "shotrun.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A channel may be this far off, and this share of the pixels further, before a
// shot counts as different: the GL rasteriser may round a blend differently.
constexpr int channeltolerance = 16;
constexpr double pixelshare = 0.005;

fs::path goldenpath(const std::string& name) { return fs::path(TEST_SOURCE_DIR) / "golden" / name; }

bool updating() {
  const char* v = std::getenv("UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

void expectgolden(const Image& shot, const std::string& name) {
  std::string why;
  if (updating()) {
    ASSERT_TRUE(saveimagepng(shot, goldenpath(name).string(), why)) << why;
    return;
  }
  const std::optional<Image> golden = loadimage(goldenpath(name).string(), why);
  ASSERT_TRUE(golden) << why << " (UPDATE_GOLDEN=1 writes it)";
  const std::string actual = TEST_BINARY_DIR "/" + name;
  ASSERT_EQ(shot.width, golden->width) << name;
  ASSERT_EQ(shot.height, golden->height) << name;
  std::size_t off = 0;
  for (std::size_t i = 0; i + 3 < shot.pixels.size(); i += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      if (std::abs(shot.pixels[i + c] - golden->pixels[i + c]) > channeltolerance) {
        ++off;
        break;
      }
    }
  }
  const double share = static_cast<double>(off) / (shot.width * shot.height);
  if (share > pixelshare) saveimagepng(shot, actual, why);
  EXPECT_LE(share, pixelshare) << name << ": " << off << " pixels differ; the shot is " << actual;
}

TEST(Golden, FixtureGameScreens) {
  test::BuiltGame game("minimal");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ShotRun run(game.data());
  constexpr int loading = 2, room = 60;
  const auto r = run.play(room, {loading, room});
  ASSERT_EQ(r.status, 0) << r.output;
  for (const auto& [tick, name] : {std::pair{loading, "loading.png"},
                                  std::pair{room, "room.png"}}) {
    const std::optional<Image> shot = run.shot(tick);
    ASSERT_TRUE(shot);
    expectgolden(*shot, name);
  }
}

// The effects fixture's intro starts one effect every 20 ticks from tick 45
// (and stops it again), then changes rooms with transition styles 1 to 7 from
// tick 549, one every 125 ticks. Each shot is taken inside its effect's span;
// the cross-fades are taken while the old room's frame dissolves.
TEST(Golden, EffectsAndTransitions) {
  static const char* const effects[] = {
      "fog",        "noise",     "colornoise", "scanlines", "monitor",    "super8",   "flip",
      "mirror",     "pixelate",  "blur",       "negative",  "bloom",      "emboss",   "whoosh",
      "hell",       "bright",    "warpspeed",  "heat",      "motionblur", "drugged",  "zoom",
      "underwater", "classicdark", "whiteflash", "lightning"};
  std::vector<std::pair<int, std::string>> shots = {{40, "fx-reflection-mirror.png"}};
  for (int k = 0; k < static_cast<int>(std::size(effects)); ++k)
    shots.emplace_back(55 + 20 * k, std::string("effect-") + effects[k] + ".png");
  const int transitionticks[] = {559, 684, 809, 934, 1059, 1202, 1352};
  for (int style = 1; style <= 7; ++style)
    shots.emplace_back(transitionticks[style - 1], "transition-" + std::to_string(style) + ".png");

  test::BuiltGame game("effects");
  ASSERT_TRUE(game.ok()) << game.result().output;
  test::ShotRun run(game.data());
  std::vector<int> ticks;
  for (const auto& shot : shots) ticks.push_back(shot.first);
  const auto r = run.play(ticks.back(), ticks);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const auto& [tick, name] : shots) {
    const std::optional<Image> shot = run.shot(tick);
    ASSERT_TRUE(shot) << name;
    expectgolden(*shot, name);
  }
}

}  // namespace
}  // namespace qv
