// The demo played headless from recorded input: the cursor shows before the
// pointer first moves, the action line follows the view scrolling under a
// still pointer, and keeps its verb after an item used on the free floor.
// The garden's snow falls through the places these pictures compare, so they
// are taken of the demo built with its snow left unstarted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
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

class DemoPointer : public ::testing::Test {
 protected:
  // The demo's source copied, its garden's startparticles statement taken
  // out, and built once for the suite.
  static void SetUpTestSuite() {
    game = new test::ScratchFolder;
    const std::filesystem::path source = *game / "source";
    std::filesystem::copy(PLAYER_SOURCE_DIR "/games/demo", source,
                          std::filesystem::copy_options::recursive);
    std::string scripts = test::readfile(source / "game.003");
    const std::string snow = "startparticles(fast)\n";
    const std::size_t at = scripts.find(snow);
    if (at == std::string::npos) {
      built.output = "the demo's game.003 no longer starts its snow with " + snow;
      return;
    }
    scripts.erase(at, snow.size());
    test::writefile(source / "game.003", scripts);
    built = test::runprogram({test::gamebuilderpath(), "--key", test::passlinekeypath(), source.string(),
                              (*game / "data").string()});
  }
  static void TearDownTestSuite() {
    delete game;
    game = nullptr;
  }
  void SetUp() override { ASSERT_EQ(built.status, 0) << built.output; }

  static inline test::ScratchFolder* game = nullptr;
  static inline test::ProgramResult built;
};

TEST_F(DemoPointer, CursorBeforeTheFirstMoveAndTheActionLineWhileTheViewScrolls) {
  test::ShotRun run(*game / "data");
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

TEST_F(DemoPointer, TheActionLineKeepsItsVerbAfterAnItemIsUsedOnTheFloor) {
  test::ShotRun run(*game / "data");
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
