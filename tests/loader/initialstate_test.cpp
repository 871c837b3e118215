/*
 * Checks setdefaultvalues against a world whose cells are 20 wide, with a room "single" and a room
 * "double" flagged doppelwalkmap. Each test fills parts of the shared mv state, calls
 * setdefaultvalues once and reads the results back from mv. The first test covers walk targets
 * derived from character positions and room cell size. The second covers the start values it
 * writes, and the third how it finds the main script. Its return value is also checked: 7 when the
 * first cutscene is named in slot 7, and -1 when no first cutscene is set.
 */
#include "gamedata/initialstate.h"
#include "loadertest.h"
#include "support/world.h"

namespace qv {
namespace {

// Runs after LoaderTest has reset mv, so every test starts from the same two rooms.
class InitialStateTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    test::walkcells(20);
    test::rooms({"single", "double"}, 0);
    mv.rooms[2].doppelwalkmap = true;
  }
  // Raises roomcharcount to at least i so that setdefaultvalues visits slot i, and gives the slot
  // an instance name, a room and a start position.
  void place(int i, const char* room, float x, float y) {
    mv.roomcharcount = std::max(mv.roomcharcount, i);
    mv.roomchars[i].instance = "c" + std::to_string(i);
    mv.roomchars[i].iswhere = room;
    mv.roomchars[i].position = {x, y};
  }
};

// The expectations fit position / cell size, truncated, plus one. In "single": 130/20 → 6+1 = 7
// and 290/20 → 14+1 = 15. In "double" the cell counts as 10: 13+1 = 14 and 29+1 = 30. For -5 the
// result is 0+1 = 1.
TEST_F(InitialStateTest, WalkTargetsUseTheRoomsCellSize) {
  place(1, "single", 130, 290);
  place(2, "double", 130, 290);
  place(3, "nowhere", 130, 290);  // keeps the cell size of the one before
  place(4, "single", -5, 40);
  setdefaultvalues();
  EXPECT_EQ(mv.roomchars[1].walkto, (TPoint{7, 15}));
  EXPECT_EQ(mv.roomchars[2].walkto, (TPoint{14, 30}));
  EXPECT_EQ(mv.roomchars[3].walkto, (TPoint{14, 30}));
  EXPECT_EQ(mv.roomchars[4].walkto, (TPoint{1, 3}));
  // The last position starts equal to the walk target.
  EXPECT_EQ(mv.roomchars[4].lastpos, mv.roomchars[4].walkto);
}

// Fills fields with non-default values before the call to show which ones it overwrites. For
// example, ownmenu is cleared when the menu room name matches neither room.
TEST_F(InitialStateTest, StartValues) {
  mv.infocolor = 0x123456;
  mv.mainscriptname = "missing";
  mv.firstcutscene = "intro";
  mv.cutscenes[7].name = "intro";
  mv.ownmenu = true;
  mv.menuroomname = "nomenu";
  mv.gameints[5].name = "v";
  mv.timerslots[3] = "x";
  mv.textmode.rows[7][2][3] = 1;
  mv.characters[2].charzoom = 80;
  mv.roomchars[9].instance = "z";
  mv.roomchars[9].sourcenum = 2;
  // 7 is the slot of the cutscene named by firstcutscene; cutmode then records that scene as
  // running.
  EXPECT_EQ(setdefaultvalues(), 7);
  EXPECT_EQ(mv.taskbarstep, 9);
  EXPECT_EQ(mv.mainscript, -1);
  EXPECT_FALSE(mv.ownmenu);
  EXPECT_EQ(mv.gameints[5].name, "");
  EXPECT_EQ(mv.timerslots[3], "");
  EXPECT_EQ(mv.textmode.rows[7][2][3], -1);
  // charzoom_soll is taken from the character type the room character's sourcenum points to, here
  // type 2 with zoom 80.
  EXPECT_EQ(mv.roomchars[9].charzoom_soll, 80);
  EXPECT_EQ(mv.textlines[1000].fontnum, 1);
  EXPECT_EQ(mv.textlines[1].farbe, 0x123456u);
  EXPECT_EQ(mv.textlines[1].pos, (TPoint2{1.0f, 1.0f}));
  EXPECT_EQ(mv.recentnums[20].name, std::string(25, '-'));
  EXPECT_EQ(mv.focuschar, "\"none\"");
  EXPECT_EQ(mv.fadestate, FadeState::leer);
  EXPECT_TRUE(mv.cutmode.incutscene);
  EXPECT_EQ(mv.cutmode.name_of_scene, "intro");
  EXPECT_EQ(mv.keystate[65].lifetime, -1);
  EXPECT_EQ(mv.lightnings[10].segments, 5);
  EXPECT_EQ(mv.particlesetup.amount, -1);
  // Each of the three super8 line positions must fall inside the screen width.
  for (int i = 1; i <= 3; ++i) EXPECT_LT(mv.effects.super8_linex[i], mv.screenwidth);
}

// Only the main script is named here, so mainscript becomes slot 3, and with no first cutscene the
// call returns -1.
TEST_F(InitialStateTest, MainScriptFound) {
  mv.mainscriptname = "main";
  mv.cutscenes[3].name = "main";
  mv.cutscenes[3].skript = {"if (a) {", "}"};
  EXPECT_EQ(setdefaultvalues(), -1);
  EXPECT_EQ(mv.mainscript, 3);
}

}  // namespace
}  // namespace qv
