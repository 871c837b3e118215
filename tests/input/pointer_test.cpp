// The pointer: scaling, hover targets in depth order, panels, item grids,
// text-scene rows and the "mouse"/"mouseout" events of hover changes.
#include "gameloop/pointer.h"

#include <functional>

#include "gameloop/objecthittests.h"
#include "inputfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

using Pointer = InputTest;

TEST_F(Pointer, ScalesByTheViewportRoundingHalvesToEven) {
  mv.viewport = {10, 0, 1290, 960};  // twice the game size, shifted right by 10
  mousemove(0, 13, 5);                // 1.5, 2.5
  EXPECT_EQ(mv.mousexy, (TPoint{2, 2}));
  mousemove(0, 15, 7);  // 2.5, 3.5
  EXPECT_EQ(mv.mousexy, (TPoint{2, 4}));
}

// Outside the playing state the move neither records the pointer nor hovers nor queues.
TEST_F(Pointer, DoesNothingOutsideThePlayingGame) {
  placeobject(1, 1, 100, 100);
  mv.gamestate = GameState::loadingdone;
  mousemove(0, 120, 120);
  EXPECT_EQ(mv.mousexy, (TPoint{0, 0}));
  EXPECT_TRUE(mv.hovertarget.empty());
  EXPECT_TRUE(mv.eventqueue.empty());
}

// The pointer at (100, 60) lies inside both the character and the object. An object behind, or in
// the same layer 5, loses to the character; layer 6 or foreground wins. An "anywhere" room's
// foreground object beats the room's own. An open sub room hides the room. Objects without a
// script, hidden things, slot 128 and the controlled character are never targets.
TEST_F(Pointer, DepthOrderDecidesWhatIsUnderThePointer) {
  // Character 1 covers x 80..120, y 20..100 (layer 5); the object x 70..120, y 40..80.
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string target;
  } cases[] = {
      {"object behind everything", [] { placeobject(1, 1, 70, 40).viewstyle = 0; }, "chr1"},
      {"object in the character's layer",
       [] {
         Rroomobj& o = placeobject(1, 1, 70, 40);
         o.viewstyle = 1;
         o.viewpoint = 5;
       },
       "chr1"},
      {"object one layer nearer",
       [] {
         Rroomobj& o = placeobject(1, 1, 70, 40);
         o.viewstyle = 1;
         o.viewpoint = 6;
       },
       "obj1"},
      {"foreground object", [] { placeobject(1, 1, 70, 40).viewstyle = 2; }, "obj1"},
      {"anywhere-room foreground object over a room one",
       [] {
         placeobject(1, 1, 70, 40).viewstyle = 2;
         mv.roomcount = 2;
         mv.rooms[2].name = "anywhere";
         mv.anyroomname = "anywhere";
         mv.anyroom = 2;
         placeobject(2, 3, 70, 40).viewstyle = 2;
       },
       "any3"},
      {"a sub room hides the room",
       [] {
         placeobject(1, 1, 70, 40).viewstyle = 2;
         mv.roomcount = 2;
         mv.subroomopen = true;
         mv.subroomindex = 2;
         placeobject(2, 4, 70, 40);
       },
       "sub4"},
      {"object without a script", [] { placeobject(1, 1, 70, 40).skript.clear(); }, "chr1"},
      {"hidden object over nothing",
       [] {
         placeobject(1, 1, 70, 40).viewstyle = 2;
         mv.rooms[1].objekt[1].zustand = 0;
         mv.roomchars[1].iswhere = "elsewhere";
       },
       "walk"},
      {"character of slot 128",
       [] {
         mv.roomchars[128] = mv.roomchars[1];
         mv.roomchars[1] = {};
       },
       "walk"},
      {"controlled character", [] { mv.focuschar = "c1"; }, "walk"},
  };
  for (const Case& c : cases) {
    // SetUp runs again so that each case starts from a fresh world before the character is placed.
    SetUp();
    placechar(1, 100, 100);
    c.setup();
    mousemove(0, 100, 60);
    EXPECT_EQ(mv.hovertarget, c.target) << c.what;
  }
}

TEST_F(Pointer, BoundsAreStrict) {
  // With the room shifted by 10, the object covers screen x 90 to 140 and y 100 to 140, and each
  // bound is exclusive: 90 and 140 miss, 91 and 139 hit.
  placeobject(1, 1, 100, 100);  // x 100..150, y 100..140
  mv.rooms[1].position = {10, 0};
  for (auto [x, y, hit] : {std::tuple{91, 101, true}, {90, 120, false}, {140, 120, false},
                           {139, 139, true}, {120, 140, false}}) {
    mousemove(0, x, y);
    EXPECT_EQ(mv.hovertarget, hit ? "obj1" : "walk") << x << "," << y;
  }
}

TEST_F(Pointer, FlipTurnsTheRoomButNotThePanels) {
  placeobject(1, 1, 100, 400);  // y 400..440 in the room
  // A flip mirrors y in the room only: 480-60 = 420 falls in the object's 400 to 440.
  mv.effects.flip_on = true;
  mousemove(0, 120, 60);  // 480 - 60 = 420
  EXPECT_EQ(mv.hovertarget, "obj1");
  mv.roomcount = 2;
  mv.subroomopen = true;
  mv.subroomindex = 2;
  // The sub room is a panel and is not flipped, so y 60 hits its object at 40 to 80 directly.
  placeobject(2, 2, 100, 40);
  mousemove(0, 120, 60);
  EXPECT_EQ(mv.hovertarget, "sub2");
}

TEST_F(Pointer, MouseOnceThenMouseoutAndWalk) {
  // The mouse block is queued once on entering, not again for a move inside the object; leaving
  // queues mouseout, sets "walk" and clears infotext.
  placeobject(1, 1, 100, 100, "on (mouse) { setnum(in;1) } on (mouseout) { setnum(out;1) }");
  mousemove(0, 120, 120);
  mousemove(0, 121, 121);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(in;1) "}));
  mv.infotext = "1a lamp";
  mousemove(0, 300, 300);
  EXPECT_EQ(mv.hovertarget, "walk");
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(in;1) ", "{ setnum(out;1) "}));
  EXPECT_TRUE(mv.infotext.empty());
}

// The mouseout comes from the object in room 1, where the mouse event ran, not from room 2's
// object with the same number.
TEST_F(Pointer, MouseoutGoesToTheRoomTheMouseEventRanIn) {
  placeobject(1, 1, 100, 100, "on (mouseout) { setnum(first;1) }");
  mv.roomcount = 2;
  mv.rooms[2].name = "yard";
  placeobject(2, 1, 100, 100, "on (mouseout) { setnum(second;1) }");
  mousemove(0, 120, 120);
  mv.currentroom = 2;
  mousemove(0, 300, 300);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(first;1) "}));
}

// In a cutscene, leaving queues mouseout, but entering object 2 queues no mouse. After the
// cutscene, a move that keeps the same target queues nothing, and returning to object 1 queues its
// mouse block again.
TEST_F(Pointer, CutsceneFiresMouseoutButNoMouse) {
  placeobject(1, 1, 100, 100, "on (mouse) { setnum(a;1) } on (mouseout) { setnum(a;0) }");
  placeobject(1, 2, 300, 100, "on (mouse) { setnum(b;1) }");
  mousemove(0, 120, 120);
  mv.cutmode.incutscene = true;
  mousemove(0, 320, 120);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(a;1) ", "{ setnum(a;0) "}));
  mv.cutmode.incutscene = false;
  mousemove(0, 321, 121);  // no change: nothing
  EXPECT_EQ(mv.eventqueue.size(), 2u);
  mousemove(0, 120, 120);
  EXPECT_EQ(mv.eventqueue.back(), "{ setnum(a;1) ");
}

// On a hover change, the cellar object's set-aside state 4 becomes its zustand, and inst_zustand
// and zustand_speicher[10] go to -1. Room 1's object keeps 1. With intelligent right-click verbs,
// the verb is dropped and resetverb is set.
TEST_F(Pointer, HoverChangeRestoresSetAsideStatesAndDropsIntelligentVerb) {
  mv.roomcount = 3;
  mv.rooms[3].name = "cellar";
  Rroomobj& o = placeobject(3, 2, 0, 0);
  o.inst_zustand = 4;
  placeobject(1, 1, 100, 100).inst_zustand = -1;
  mv.mousestate.intelligent = true;
  mv.mousestate.rightclick = 1;
  mv.mousestate.currentbefehl = 3;
  mv.currentcommand = "look";
  mousemove(0, 120, 120);
  EXPECT_EQ(o.zustand, 4);
  EXPECT_EQ(o.inst_zustand, -1);
  EXPECT_EQ(o.zustand_speicher[10], -1);
  EXPECT_EQ(mv.rooms[1].objekt[1].zustand, 1);
  EXPECT_TRUE(mv.currentcommand.empty());
  EXPECT_TRUE(mv.resetverb);
}

// The band starts at 480-80 = 400, so the object at y 10 covers screen y 410 to 450 and hovers as
// "bed1". At 0.8 of 50 pixels, the two item cells are 40 wide with a spacing of 10. With scroll 1,
// the first cell shows "rope" (item 2) and the second "key" (item 3). Cell edges such as x 80 and
// y 405 miss.
TEST_F(Pointer, TaskBarObjectsAndItemGrid) {
  mv.roomcount = 2;
  mv.taskbarshown = true;
  mv.taskbarroom = 2;
  mv.taskbarheight = 80;  // the band starts at y 400
  Rroom& bar = mv.rooms[2];
  bar.mainimage = "bar";
  placeobject(2, 1, 500, 10);  // x 500..550, y 410..450 on screen
  bar.has_itemmap = true;
  bar.itemmap = {10, 0, 2, 1};  // 2 columns, 1 row
  bar.itemwidth = bar.itemheight = 0.8;  // 40 pixels
  bar.itemspacing = 10;
  mv.itemcount = 3;
  mv.gameitems[3].name = "key";
  mv.gameitems[2].name = "rope";
  mv.inventories[1] = {"rope", "key"};
  mv.inventoryscroll[1] = 1;
  // Cells: x 40..80 and 90..130, y 405..445.
  for (auto [x, y, target] : {std::tuple{60, 420, "ite2"}, {100, 420, "ite3"}, {80, 420, ""},
                              {60, 405, ""}, {520, 420, "bed1"}, {60, 300, "walk"}}) {
    mousemove(0, x, y);
    EXPECT_EQ(mv.hovertarget, target) << x << "," << y;
  }
  // With scroll 2, "key" fills the first cell and the second cell is empty, so hovering it gives
  // "".
  mv.inventoryscroll[1] = 2;  // "key" first
  mousemove(0, 60, 420);
  EXPECT_EQ(mv.hovertarget, "ite3");
  mousemove(0, 100, 420);
  EXPECT_EQ(mv.hovertarget, "");
}

TEST_F(Pointer, AutomaticTaskBarPopsOutAndBackIn) {
  mv.taskbarshown = true;
  mv.taskbarauto = true;
  mv.taskbarheight = 80;
  // The automatic bar pops out near the bottom and stays out down to y 368 = 480-80-32; y 367
  // closes it.
  mousemove(0, 10, 470);
  EXPECT_TRUE(mv.taskbarout);
  mousemove(0, 10, 380);  // 480 - 80 - 32 = 368 is the edge
  EXPECT_TRUE(mv.taskbarout);
  mousemove(0, 10, 367);
  EXPECT_FALSE(mv.taskbarout);
}

TEST_F(Pointer, TextSceneRowsAndItemRows) {
  mv.textmode.intextscene = true;
  mv.textmode.rowcount = 3;
  mv.textmode.y = 100;
  mv.textmode.x = 50;
  mv.textmode.width = 200;
  mv.gamefonts[1].patheight = 20;
  // Rows are 20 high from y 100: y 101 is row 1, 125 is row 2, and both 159 and 170 are row 3,
  // while 181 is none. x 50 to 250 counts, 251 does not.
  for (auto [x, y, row] : {std::tuple{60, 125, 2}, {60, 101, 1}, {60, 159, 3}, {60, 170, 3}, {60, 181, -1},
                           {50, 125, 2}, {250, 125, 2}, {251, 125, -1}}) {
    mousemove(0, x, y);
    EXPECT_EQ(mv.textmode.mouseover, row) << x << "," << y;
  }
  EXPECT_EQ(mv.hovertarget, "");  // no walking during a text scene
  mv.textsceneitems = true;
  mv.rowtexts[2] = "2rope";
  mv.gameitems[7].name = "rope";
  // The row text "2rope" names the item "rope", item 7. The point 50 + 10 + 60 + 5 falls in the
  // second 60-pixel cell after a margin of 10, so it hovers as "tsi7".
  mousemove(0, 50 + 10 + 60 + 5, 110);  // second cell of 60
  EXPECT_EQ(mv.textmode.mouseover, 2);
  EXPECT_EQ(mv.hovertarget, "tsi7");
}

// An active text entry still records the pointer but hovers nothing, unless the game's menu room
// is open.
TEST_F(Pointer, TextEntryAndDisabledMouseStopTheHover) {
  placeobject(1, 1, 100, 100);
  mv.textentry.active = true;
  mousemove(0, 120, 120);
  EXPECT_EQ(mv.mousexy, (TPoint{120, 120}));
  EXPECT_EQ(mv.hovertarget, "");
  mv.menuroomopen = true;  // the game's menu room takes the pointer even then
  mousemove(0, 120, 120);
  EXPECT_EQ(mv.hovertarget, "obj1");
}

// The taskbar band top is 480-80+10 = 410, and with the object at y 10, y 421 hits and 420 misses.
// The coin panel is placed at coinpos with no centring: x 296 hits and 295 misses. An object type
// past the table, or coinroom -1, gives no hit.
TEST(ObjectHitTests, PanelRoomsAreOffsetWhereTheyAreShown) {
  resetmainvars();
  mv.screenheight = 480;
  mv.gameobjs[1].width = 50;
  mv.gameobjs[1].height = 40;
  mv.rooms[2].position = {5, 0};
  mv.rooms[2].wx = 20;
  Rroomobj o;
  o.sourcenum = 1;
  o.position = {100, 10};
  mv.taskbarroom = 2;
  mv.taskbarheight = 80;
  mv.taskbaroffset = 10;  // band top at 410
  EXPECT_TRUE(hittesttaskbarobj(o, 116, 421));
  EXPECT_FALSE(hittesttaskbarobj(o, 116, 420));
  mv.coinroom = 2;
  mv.coinpos = {200, 300};
  EXPECT_TRUE(hittestcoinobj(o, 296, 311));  // no centring offset
  EXPECT_FALSE(hittestcoinobj(o, 295, 311));
  o.sourcenum = 5000;  // outside the type table
  EXPECT_FALSE(hittestcoinobj(o, 296, 311));
  mv.coinroom = -1;
  o.sourcenum = 1;
  EXPECT_FALSE(hittestcoinobj(o, 296, 311));
}

}  // namespace
