// The demo game played headless for some seconds: the shot shows its room, not
// a black screen and not the loading screen.
#include <gtest/gtest.h>

#include <set>

#include "shotrun.h"

namespace qv {
namespace {

// Pixels with a channel above a near-black level.
std::size_t lit(const Image& img) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < img.pixels.size(); i += 4)
    n += img.pixels[i] > 16 || img.pixels[i + 1] > 16 || img.pixels[i + 2] > 16;
  return n;
}

// Distinct colours in the picture, counted up to limit.
std::size_t colours(const Image& img, std::size_t limit) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < img.height && seen.size() < limit; ++y)
    for (int x = 0; x < img.width && seen.size() < limit; ++x) seen.insert(img.argb(x, y));
  return seen.size();
}

TEST(DemoShot, ShowsTheRoomAfterSomeSeconds) {
  test::ScratchFolder game;
  const auto built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                                       PLAYER_SOURCE_DIR "/games/demo", (game / "data").string()});
  ASSERT_EQ(built.status, 0) << built.output;
  test::ShotRun run(game / "data");
  constexpr int loading = 2, later = 400;  // 8 seconds
  const auto r = run.play(later, {loading, later});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::optional<Image> first = run.shot(loading);
  const std::optional<Image> room = run.shot(later);
  ASSERT_TRUE(first && room);
  EXPECT_NE(first->pixels, room->pixels);
  // A room picture: most of the screen lit, and many colours.
  EXPECT_GT(lit(*room), static_cast<std::size_t>(room->width) * room->height / 2);
  EXPECT_GT(colours(*room, 1000), 200u);
}

}  // namespace
}  // namespace qv
