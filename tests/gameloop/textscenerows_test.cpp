// The choice rows of a text scene: rows of the current level with their flags,
// the fall-back to level 1, the return after a chosen row, and scenes without
// rows.
#include "gameloop/textscenerows.h"

#include <gtest/gtest.h>

#include "loopfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

class TextScene : public LoopTest {
 protected:
  void start(std::vector<std::string> script, int level = 1) {
    mv.cutscenes[3].name = "talk";
    mv.cutscenes[3].skript = std::move(script);
    Rtextmode& tm = mv.textmode;
    tm.name_of_scene = "talk";
    tm.intextscene = true;
    tm.currentlevel = level;
    tm.phase = 1;
    tm.notalk = false;
  }
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 1; i <= mv.textmode.rowcount; ++i) out.push_back(mv.rowtexts[i]);
    return out;
  }
  const std::vector<std::string> scene = {
      "level (1) {",
      "  row (1;Hello [name];true) { setnum(r;1) }",
      "  row (2;Bye;false) { setnum(r;2) }",
      "  row (3;Ask;1) { setnum(r;3) }",
      "}",
      "level (2) { row (1;Later;false) { setnum(r;4) } }",
  };
};

using Rows = std::vector<std::string>;

TEST_F(TextScene, RowsOfTheLevelWithTheirFlagsAndTexts) {
  docommand("setstring(name;Max)");
  start(scene);
  tick();
  EXPECT_EQ(rows(), (Rows{"1Hello Max", "3Ask"}));
  EXPECT_EQ(mv.textmode.phase, 2);
  EXPECT_EQ(mv.textmode.mouseover, -1);
  EXPECT_EQ(mv.textmode.rows[3][1][1], 1);
  EXPECT_EQ(mv.textmode.rows[3][1][2], 0);
  EXPECT_EQ(mv.textmode.rows[3][1][3], 1);

  // Once set, the flags decide, and the item style lower-cases the texts.
  mv.textmode.rows[3][1][1] = 0;
  mv.textmode.rows[3][1][2] = 1;
  mv.textsceneitems = true;
  mv.textmode.phase = 1;
  tick();
  EXPECT_EQ(rows(), (Rows{"2bye", "3ask"}));
}

TEST_F(TextScene, LevelsWithoutRowsFallBackToLevelOne) {
  start(scene, 2);  // level 2's only row is off
  tick();
  EXPECT_EQ(mv.textmode.rowcount, 0);
  EXPECT_EQ(mv.textmode.currentlevel, 1);
  EXPECT_EQ(mv.textmode.phase, 1);
  tick();
  EXPECT_EQ(rows(), (Rows{"1Hello 0", "3Ask"}));

  start(scene, 7);  // no such level: level 1 in the same tick
  tick();
  EXPECT_EQ(mv.textmode.currentlevel, 1);
  EXPECT_EQ(mv.textmode.rowcount, 2);
}

TEST_F(TextScene, SceneEndsWhenLevelOneHasNoRowsOrThereIsNoLevelOne) {
  start({"level (1) { row (1;Gone;false) { } }"});
  tick();
  EXPECT_FALSE(mv.textmode.intextscene);

  start({"level (2) { row (1;Hello;true) { } }"}, 2);
  mv.textmode.rows[3][2][1] = 0;
  tick();  // level 2 has no active row, then level 1 has no block at all
  tick();
  EXPECT_FALSE(mv.textmode.intextscene);
  EXPECT_TRUE(logged("Text scene talk has no level 1"));
}

TEST_F(TextScene, AfterAChosenRowRanTheRowsAreBuiltAgain) {
  start(scene);
  tick();
  // As a click on row 3 leaves it: its block queued, phase 3.
  mv.eventqueue = {"setnum(r;3)"};
  mv.textmode.phase = 3;
  mv.textmode.rows[3][1][3] = 0;
  mv.rowtexts[3] = "stale";
  tick();  // the block runs in the event queue
  EXPECT_EQ(num("r"), 3);
  EXPECT_EQ(mv.textmode.phase, 3);
  tick();
  EXPECT_EQ(mv.textmode.phase, 2);
  EXPECT_TRUE(mv.textscenefadein);
  EXPECT_EQ(rows(), (Rows{"1Hello 0"}));
  EXPECT_EQ(mv.rowtexts[3], "");
}

TEST_F(TextScene, NothingIsBuiltWhileSomeoneTalksOrTheSceneIsEnding) {
  start(scene);
  mv.offspeechtime = 5;
  tick();
  EXPECT_EQ(mv.textmode.phase, 1);
  mv.offspeechtime = 0;
  mv.textscenefadetime = mv.textscenefade = 5;  // the choices are still fading out
  mv.textsceneending = true;
  tick();
  EXPECT_EQ(mv.textmode.phase, 1);
  mv.textsceneending = false;
  tick();
  EXPECT_EQ(mv.textmode.phase, 2);
}

}  // namespace
