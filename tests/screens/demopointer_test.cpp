// The demo played headless from recorded input: the cursor shows before the
// pointer first moves, the action line follows the view scrolling under a
// still pointer, and keeps its verb after an item used on the free floor.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shotrun.h"

namespace qv {
namespace {

std::vector<std::uint32_t> area(const Image& img, int left, int top, int width, int height) {
  std::vector<std::uint32_t> out;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) out.push_back(img.argb(x, y));
  return out;
}

// Where the cursor stands when the pointer is in the middle of the window.
std::vector<std::uint32_t> middle(const Image& img) { return area(img, 300, 180, 60, 60); }
// The action line above the task bar.
std::vector<std::uint32_t> actionline(const Image& img) { return area(img, 0, 355, 640, 30); }

TEST(DemoPointer, CursorBeforeTheFirstMoveAndTheActionLineWhileTheViewScrolls) {
  test::ScratchFolder game;
  const auto built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                                       PLAYER_SOURCE_DIR "/games/demo", (game / "data").string()});
  ASSERT_EQ(built.status, 0) << built.output;
  test::ShotRun run(game / "data");
  constexpr int nomove = 400, moved = 404, onwell = 420, scrolled = 880, again = 890;
  const auto r = run.play(again, {nomove, moved, onwell, scrolled, again},
                          TEST_SOURCE_DIR "/screens/demopointer.events");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto a = run.shot(nomove), b = run.shot(moved), c = run.shot(onwell),
             d = run.shot(scrolled), e = run.shot(again);
  ASSERT_TRUE(a && b && c && d && e);
  // Before any pointer event the cursor already stands in the middle.
  EXPECT_EQ(middle(*a), middle(*b));
  // The view moved the well away from under the pointer: the line no longer
  // names it, and reads as a fresh move to the same place has it read.
  EXPECT_NE(actionline(*c), actionline(*d));
  EXPECT_EQ(actionline(*d), actionline(*e));
}

// Where the action line's letters are: the pixels of the info colour in full
// (the edges of letters are blended with what lies behind).
std::vector<int> actionletters(const Image& img) {
  std::vector<int> at;
  for (int y = 355; y < 385; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((img.argb(x, y) & 0xFFFFFFu) == 0xFFF0A0u) at.push_back(y * img.width + x);
  return at;
}

TEST(DemoPointer, TheActionLineKeepsItsVerbAfterAnItemIsUsedOnTheFloor) {
  test::ScratchFolder game;
  const auto built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(),
                                       PLAYER_SOURCE_DIR "/games/demo", (game / "data").string()});
  ASSERT_EQ(built.status, 0) << built.output;
  test::ShotRun run(game / "data");
  constexpr int onbush = 950, holding = 1005, backonbush = 1150;
  const auto r = run.play(backonbush, {onbush, holding, backonbush}, TEST_SOURCE_DIR "/screens/demoactionline.events");
  ASSERT_EQ(r.status, 0) << r.output;
  const auto before = run.shot(onbush), held = run.shot(holding), after = run.shot(backonbush);
  ASSERT_TRUE(before && held && after);
  ASSERT_FALSE(actionletters(*before).empty());
  // "Use Coin with" while the coin is held; back on the bush the line reads
  // "Use Bush" as it did before the coin was taken up, not "Bush".
  EXPECT_NE(actionletters(*held), actionletters(*before));
  EXPECT_EQ(actionletters(*after), actionletters(*before));
}

}  // namespace
}  // namespace qv
