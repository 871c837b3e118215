// Cutscenes, minicuts, skipping and text scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "scriptfixture.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Fixture: cutscene slot 3 gets the name "intro" and a four-statement script, and slot 4 gets the
// name "talk" with no script. The tests rely on these slots: activate(intro;…) writes rows[3], and
// self inside the talk text scene writes rows[4].
class Cutscenes : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    mv.cutscenes[3].name = "intro";
    // The four statements are read in one pass in the skip test. With jumpover set, loadroom and
    // playmusic are only recorded, and stopskip() replays them later.
    mv.cutscenes[3].skript = {"loadroom(Yard)playmusic(Theme)wait(2)speech(max;hi)"};
    mv.cutscenes[4].name = "talk";
    test::fadedin();
  }
  void TearDown() override {
    ScriptTest::TearDown();
  }
  // This records the keyword of every block that the statement runs, nested statements included.
  // The trace is cleared afterwards because the lambda holds a reference to the local vector,
  // which must not be called once this function returns.
  std::vector<std::string> traced(const std::string& statement) {
    std::vector<std::string> ran;
    setcommandtrace([&](std::string_view k) { ran.emplace_back(k); });
    docommand(statement);
    setcommandtrace({});
    return ran;
  }
};

// "Intro" finds the scene named "intro", so the name is matched without regard to case. Starting
// the scene clears lastroom and the pending handler, sets waitcount to 1, and hides the UI unless
// DontHide is given.
TEST_F(Cutscenes, CutsceneStartsItsScript) {
  // These fields are set to non-empty values so that the checks below can show that the start
  // empties them.
  mv.pendinghandler = "open(1)";
  mv.cutmode.lastroom = "loadroom(old)";
  docommand("cutscene(Intro)");
  const Rcutmode& cut = mv.cutmode;
  EXPECT_TRUE(cut.incutscene);
  EXPECT_FALSE(cut.fakecut);
  EXPECT_EQ(cut.name_of_scene, "intro");
  EXPECT_EQ(cut.position, (TPoint{0, 1}));
  EXPECT_EQ(cut.lastroom, "");
  EXPECT_EQ(mv.waitcount, 1);
  EXPECT_TRUE(mv.cuthideui);
  EXPECT_EQ(mv.pendinghandler, "");

  docommand("cutscene(intro;DontHide)");
  EXPECT_FALSE(mv.cuthideui);
}

// No cutscene starts while a text scene runs. An unknown name starts nothing, clears a leftover
// fakecut, leaves cuthideui set and logs a message.
TEST_F(Cutscenes, CutscenesThatDoNotStart) {
  mv.textmode.intextscene = true;
  docommand("cutscene(intro)");
  EXPECT_FALSE(mv.cutmode.incutscene);

  mv.textmode.intextscene = false;
  mv.cutmode.fakecut = true;
  docommand("cutscene(outro)");
  EXPECT_FALSE(mv.cutmode.incutscene);
  EXPECT_FALSE(mv.cutmode.fakecut);
  EXPECT_TRUE(mv.cuthideui);
  // This is an ASSERT because back() on an empty list would be undefined.
  ASSERT_FALSE(messages().empty());
  // The byte escape is closed as its own literal so that the following "C" is not read as more hex
  // digits of the escape.
  EXPECT_EQ(messages().back(),
            "\xA6"
            "Cutscene not started: no script named outro");
}

// minicut() starts a cutscene with fakecut set and no named script, and it empties the recorded
// music. The lowercase option donthide works like DontHide.
TEST_F(Cutscenes, MinicutTurnsTheQueueIntoACutscene) {
  mv.cutmode.lastmusic = "playmusic(x)";
  docommand("minicut()");
  EXPECT_TRUE(mv.cutmode.incutscene);
  EXPECT_TRUE(mv.cutmode.fakecut);
  EXPECT_EQ(mv.cutmode.lastmusic, "");
  EXPECT_EQ(mv.waitcount, 1);
  EXPECT_TRUE(mv.cuthideui);
  docommand("minicut(donthide)");
  EXPECT_FALSE(mv.cuthideui);
}

TEST_F(Cutscenes, SkippedCutsceneChangesRoomAndMusicAtStopSkip) {
  docommand("cutscene(intro)");
  mv.cutmode.jumpover = true;
  // Skipping raises the timer speed, and this line imitates that by hand.
  host.settimerspeed(10000.0);  // as skipping raised it
  // The cutscene source as the tick runs it.
  mv.incutscenescript = true;
  // Four fetches from cutscene index 3 read intro's four statements. While skipping, loadroom and
  // playmusic do not run: room 1 and full fade stay, and their lowercased text is kept.
  for (const std::string& s : fetch("cut", 4, 3)) docommand(s);
  EXPECT_EQ(mv.currentroom, 1);
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  EXPECT_EQ(mv.cutmode.lastroom, "loadroom(yard)");
  EXPECT_EQ(mv.cutmode.lastmusic, "playmusic(theme)");

  // Replay order is the held music first, then the held room, then a wait.
  EXPECT_EQ(traced("stopskip()"),
            (std::vector<std::string>{"stopskip", "playmusic", "loadroom", "wait"}));
  mv.incutscenescript = false;
  EXPECT_FALSE(mv.cutmode.jumpover);
  EXPECT_DOUBLE_EQ(host.timerspeed(), 50.0);  // the speed rule set it back
  // The replayed loadroom queues its action and starts a fade out rather than changing the room at
  // once.
  EXPECT_EQ(mv.pendingaction, "loadroom (yard)");
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  EXPECT_EQ(mv.cutmode.lastroom, "");
  // This is 25 ticks, half a second at the 50 ticks per second that the executor's SecondsToTicks
  // cases show.
  EXPECT_EQ(mv.waitcount, 25);

  // Nothing is being skipped now: no replay, no wait.
  mv.waitcount = 0;
  host.settimerspeed(77.0);
  EXPECT_EQ(traced("stopskip()"), (std::vector<std::string>{"stopskip"}));
  EXPECT_EQ(mv.waitcount, 0);
  EXPECT_DOUBLE_EQ(host.timerspeed(), 77.0);
}

// The layout fields are x, y, width and item size. Worked case "talk;+20;-5;*2;0": x = 30+20 = 50,
// y = 20−5 = 15, width = 300×2 = 600, and item size 0 gives the default of 50. With no fields the
// item size follows the game width: 50 at 640, 25 at 320. Fields such as -100, abc and <5 give the
// same as no fields.
TEST_F(Cutscenes, TextSceneLayout) {
  struct Case {
    const char* statement;
    int gamewidth;
    TPoint xy;
    int width, itemsize;
  };
  // Each starts from x 30, y 20, width 300 and item size 40.
  const Case cases[] = {
      {"textscene(talk)", 640, {0, 0}, 0, 50},
      {"textscene(talk)", 320, {0, 0}, 0, 25},
      {"textscene(Talk;10;20;200;60)", 640, {10, 20}, 200, 60},
      {"textscene(talk;+20;-5;*2;0)", 640, {50, 15}, 600, 50},
      {"textscene(talk;-100;abc;<5)", 640, {0, 0}, 0, 50},
  };
  for (const Case& c : cases) {
    mv.screenwidth = c.gamewidth;
    Rtextmode& tm = mv.textmode;
    tm.x = 30;
    tm.y = 20;
    tm.width = 300;
    tm.itemsize = 40;
    tm.intextscene = false;
    docommand(c.statement);
    EXPECT_TRUE(tm.intextscene) << c.statement;
    EXPECT_EQ((TPoint{tm.x, tm.y}), c.xy) << c.statement;
    EXPECT_EQ(tm.width, c.width) << c.statement;
    EXPECT_EQ(tm.itemsize, c.itemsize) << c.statement;
    EXPECT_EQ(tm.name_of_scene, "talk");
    EXPECT_EQ(tm.currentlevel, 1);
    EXPECT_EQ(tm.phase, 1);
    EXPECT_TRUE(mv.textscenefadein);
  }
  // A name with no cutscene slot leaves the text scene unstarted.
  mv.textmode.intextscene = false;
  docommand("textscene(nobody)");
  EXPECT_FALSE(mv.textmode.intextscene);
}

TEST_F(Cutscenes, RowsLevelsStyleAndEnd) {
  docommand("textscene(talk)");
  // In the talk scene "self" is slot 4, so the two numbers index level 1 and row 4 of that slot.
  // "SELF" below shows that case is ignored.
  docommand("activate(self;1;4)");
  EXPECT_EQ(mv.textmode.rows[4][1][4], 1);
  docommand("deactivate(SELF;1;4)");
  EXPECT_EQ(mv.textmode.rows[4][1][4], 0);
  // A named scene writes its own slot even while another text scene runs.
  docommand("activate(intro;9;9)");
  EXPECT_EQ(mv.textmode.rows[3][9][9], 1);
  for (const char* refused :
       {"activate(self;1;12)", "activate(self;0;1)", "deactivate(self;10;1)"}) {
    // The console is cleared so that each refused statement is the only message counted.
    mv.konsole.liste.clear();
    docommand(refused);
    ASSERT_EQ(messages().size(), 1u) << refused;
    EXPECT_NE(messages()[0].find("levels and rows are 1 to 9"), std::string::npos);
  }
  // An unknown scene name is only run; nothing about its result is checked.
  docommand("activate(nobody;1;1)");

  // An absolute level, then a relative one (3+2 = 5). Level 10 is outside 1 to 9 and leaves 5 in
  // place.
  docommand("gotolevel(3)");
  EXPECT_EQ(mv.textmode.currentlevel, 3);
  docommand("gotolevel(+2)");
  EXPECT_EQ(mv.textmode.currentlevel, 5);
  docommand("gotolevel(10)");
  EXPECT_EQ(mv.textmode.currentlevel, 5);

  // UseItem in mixed case and pictures both select items, and usetext turns them off again.
  docommand("textscenestyle(UseItem)");
  EXPECT_TRUE(mv.textsceneitems);
  docommand("textscenestyle(pictures)");
  EXPECT_TRUE(mv.textsceneitems);
  docommand("textscenestyle(usetext)");
  EXPECT_FALSE(mv.textsceneitems);

  mv.textscenefade = 200;  // the choices are shown: they fade out first
  docommand("endscene()");
  EXPECT_TRUE(mv.textmode.intextscene);
  EXPECT_TRUE(mv.textsceneending);
  mv.textscenefade = 0;
  // With the fade at zero, endscene() ends the text scene at once instead of only marking it as
  // ending.
  docommand("endscene()");
  EXPECT_FALSE(mv.textmode.intextscene);
}

}  // namespace
