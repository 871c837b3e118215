// The image-sequence command's arguments, a sequence without frames, a name
// that is not one plain name, and stopping when nothing plays.
#include <gtest/gtest.h>

#include <string>

#include "gamedata/mainvars.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/builtgame.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each test runs on a 320 by 200 screen with an empty scratch folder as the temp path, so no
// sequence has frames there.
class ImageSequence : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    test::gamescreen(320, 200);
    mv.temppath = folder.path();
  }
  test::ScratchFolder folder;
};

TEST_F(ImageSequence, ArgumentsWithoutFramesStartNothing) {
  struct Case {
    const char* statement;
    int fps;
    TRect display;  // left, top, width, height
  };
  // With no rate given the rate is 12; 100 is taken as 50 and 0 as 1. Empty arguments keep their
  // defaults, so "fire;;;5" moves only the top, to 5.
  const Case cases[] = {
      {"playanimation(Walk)", 12, {0, 0, 320, 200}},
      {"playanimation(fire;100)", 50, {0, 0, 320, 200}},
      {"playanimation(fire;25;wait)", 25, {0, 0, 320, 200}},
      {"playanimation(fire;0;10;20;64;48)", 1, {10, 20, 64, 48}},
      {"playanimation(fire;;;5)", 12, {0, 5, 320, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    docommand(c.statement);
    EXPECT_EQ(mv.movie.fps, c.fps);
    // The step is the rate over 50: 25 fps gives 0.5.
    EXPECT_DOUBLE_EQ(mv.movie.step, c.fps / 50.0);
    EXPECT_EQ(mv.movie.display, c.display);
    EXPECT_EQ(mv.movie.count, 0);
    EXPECT_TRUE(mv.movie.name.empty());
    EXPECT_FALSE(mv.movie.active);
    // Even with "wait", waitcount stays 0 when no frame was found.
    EXPECT_EQ(mv.waitcount, 0);
  }
}

TEST_F(ImageSequence, NameOutsideTheFolderIsRefused) {
  // A parent path, a subfolder and a wildcard are each refused without starting anything.
  for (const char* statement : {"playanimation(../walk)", "playanimation(a/b)", "playanimation(*)"}) {
    docommand(statement);
    EXPECT_FALSE(mv.movie.active) << statement;
  }
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(messages().back().find("not one plain name"), std::string::npos) << messages().back();
}

TEST_F(ImageSequence, StopWhenNothingPlaysChangesNothing) {
  // Filling the slots with -1 first shows that stopping with nothing active leaves every image
  // slot as it was.
  mv.movie.images.fill(-1);
  docommand("stopanimation()");
  EXPECT_FALSE(mv.movie.active);
  EXPECT_EQ(mv.movie.count, 0);
  for (int slot : mv.movie.images) EXPECT_EQ(slot, -1);
}

}  // namespace
