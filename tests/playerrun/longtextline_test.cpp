// A text line of 65,536 characters shown for 400 ticks, played by the player
// headless beside one of 128 characters: both run far off the screen, so they
// look the same and draw the same shapes, the glyphs that show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/playedgame.h"

namespace qv {
namespace {

// The shapes the run drew, from the log's last line about its frames; -1 when there is none.
long long drawnshapes(const std::string& log) {
  const std::string key = "; shapes drawn: ";
  const std::size_t at = log.rfind(key);
  if (at == std::string::npos) return -1;
  return std::stoll(log.substr(at + key.size()));
}

TEST(LongTextLine, DrawsWhatShowsOfIt) {
  // "ab" doubled by the script into 2 << doublings characters.
  const auto doubled = [](int doublings) {
    std::string intro = "setstring(t;ab)\n";
    for (int i = 0; i < doublings; ++i) intro += "setstring(t;[t][t])\n";
    return test::minimalwithintro(intro + "textout(1;[t];10;10)\n");
  };
  const test::PlayedGame shortline = test::playminimal(doubled(6), 400);
  const test::PlayedGame longline = test::playminimal(doubled(15), 400);
  const long long shapes = drawnshapes(shortline.log());
  ASSERT_GT(shapes, 400) << shortline.log();
  EXPECT_EQ(drawnshapes(longline.log()), shapes);
  EXPECT_TRUE(test::readfile(longline.work / "shot.png") == test::readfile(shortline.work / "shot.png"));
  EXPECT_EQ(longline.log().find("failed"), std::string::npos) << longline.log();
}

}  // namespace
}  // namespace qv
