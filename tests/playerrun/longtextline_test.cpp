// A text line of 65,536 characters shown for 400 ticks, played by the player
// headless beside one of 128 characters: both run far off the screen, so they
// look the same, and the long one takes about the processor time of the short.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/playedgame.h"

namespace qv {
namespace {

TEST(LongTextLine, CostsWhatShowsOfIt) {
  // "ab" doubled by the script into 2 << doublings characters.
  const auto doubled = [](int doublings) {
    std::string intro = "setstring(t;ab)\n";
    for (int i = 0; i < doublings; ++i) intro += "setstring(t;[t][t])\n";
    return test::minimalwithintro(intro + "textout(1;[t];10;10)\n");
  };
  const test::PlayedGame shortline = test::playminimal(doubled(6), 400);
  const test::PlayedGame longline = test::playminimal(doubled(15), 400);
  std::printf("long line: %.2f s against %.2f s of the short one\n", longline.seconds,
              shortline.seconds);
  EXPECT_LT(longline.seconds, 1.25 * shortline.seconds);
  EXPECT_TRUE(test::readfile(longline.work / "shot.png") == test::readfile(shortline.work / "shot.png"));
  EXPECT_EQ(longline.log().find("failed"), std::string::npos) << longline.log();
}

}  // namespace
}  // namespace qv
