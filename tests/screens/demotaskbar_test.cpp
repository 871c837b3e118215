// The demo played headless from recorded input: its task bar goes away when the
// pointer leaves it and comes back when the pointer reaches the bottom row.
#include <gtest/gtest.h>

#include "shotrun.h"

namespace qv {
namespace {

// The bottom band where the task bar stands, left of the pointer and the
// action line, as one row of colours.
std::vector<std::uint32_t> barband(const Image& img) {
  std::vector<std::uint32_t> band;
  for (int y = img.height - 64; y < img.height; ++y)
    for (int x = 0; x < img.width / 3; ++x) band.push_back(img.argb(x, y));
  return band;
}

TEST(DemoTaskBar, GoesAwayAndComesBackWithThePointerAtTheBottom) {
  test::ScratchFolder game;
  const auto built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                                       PLAYER_SOURCE_DIR "/games/demo", (game / "data").string()});
  ASSERT_EQ(built.status, 0) << built.output;
  test::ShotRun run(game / "data");
  constexpr int out = 340, away = 390, back = 440;
  const auto r = run.play(back, {out, away, back}, TEST_SOURCE_DIR "/screens/demotaskbar.events");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto shown = run.shot(out), hidden = run.shot(away), again = run.shot(back);
  ASSERT_TRUE(shown && hidden && again);
  EXPECT_NE(barband(*shown), barband(*hidden));
  EXPECT_EQ(barband(*shown), barband(*again));
}

}  // namespace
}  // namespace qv
