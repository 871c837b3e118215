// Mouse buttons: gating, skipping, row choice, verb cycling, double clicks,
// walk orders, the click events and the release.
#include "gameloop/mousebuttons.h"

#include "gameloop/pointer.h"
#include "inputfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Object 1 stands at (100, 100) with click, right-click, release and look blocks. Verb 1 is
// "walkto" and verb 2 is "look". Slots 1, 3 and 5 have cursor frames; slot 3 maps to "look" and
// slot 5 to no verb.
class Buttons : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    placeobject(1, 1, 100, 100,
                "on (click) { setnum(clicked;1) } on (rightclick) { setnum(right;1) } "
                "on (release) { setnum(released;1) } on (look) { setnum(looked;1) }");
    mv.commandlist[1][1] = "walkto";
    mv.commandlist[2][1] = "look";
    Rmouse& m = mv.mousestate;
    for (int s : {1, 3, 5}) m.frame[s][1] = "cursor";
    m.commands[3] = 4;  // "look"
    m.commands[5] = 2;  // no verb
  }
  static void click(MouseButton button, int x, int y) {
    // The pointer is moved first so that the hover target is that of the press point, and infotext
    // is made non-empty before the press.
    mousemove(0, x, y);
    mv.infotext = "1thing";
    mousedown(button, 0, x, y);
  }
};

// A fade-in blocks the press entirely: hovertarget is still obj1 from the earlier move even though
// the press is at (300, 300).
TEST_F(Buttons, NothingWhileTheRoomFades) {
  mousemove(0, 120, 120);
  mv.fadestate = FadeState::fadein;
  mousedown(MouseButton::left, 0, 300, 300);
  EXPECT_TRUE(mv.eventqueue.empty());
  EXPECT_EQ(mv.hovertarget, "obj1");  // not even the hover refresh
  EXPECT_EQ(mv.doubleclicktime, 0);
}

TEST_F(Buttons, LeftClickQueuesClickAndReleaseFollowsThePressedObject) {
  click(MouseButton::left, 120, 120);
  // The queued text is the block from its "{" up to, but not including, its closing brace.
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(clicked;1) "}));
  EXPECT_EQ(mv.lastclicktarget, "obj1");
  // A plain click arms the double-click window with 15 ticks.
  EXPECT_EQ(mv.doubleclicktime, 15);
  mv.currentroom = -1;  // room changed meanwhile
  // The release goes to the object that was pressed, even after a room change and away from the
  // object, and then releasetarget is cleared, so a second release queues nothing.
  mouserelease(MouseButton::left, 0, 400, 400);
  EXPECT_EQ(mv.eventqueue.back(), "{ setnum(released;1) ");
  EXPECT_TRUE(mv.releasetarget.empty());
  mouserelease(MouseButton::left, 0, 400, 400);
  EXPECT_EQ(mv.eventqueue.size(), 2u);
}

// With rightclick 1, the right button only cycles the slots 1 to 3 to 5 to 1, taking each slot's
// verb and queuing nothing.
TEST_F(Buttons, RightButtonCyclesVerbsOrFiresRightclick) {
  Rmouse& m = mv.mousestate;
  m.rightclick = 1;
  click(MouseButton::right, 120, 120);
  EXPECT_EQ(m.currentbefehl, 3);
  EXPECT_EQ(mv.currentcommand, "look");
  EXPECT_TRUE(mv.eventqueue.empty());
  click(MouseButton::right, 120, 120);
  EXPECT_EQ(m.currentbefehl, 5);
  EXPECT_EQ(mv.currentcommand, "");
  click(MouseButton::right, 120, 120);
  EXPECT_EQ(m.currentbefehl, 1);

  // With rightclick 0, the right button queues the rightclick block and then the click block, and
  // puts the verb back to "walkto". It marks rightclicked and arms no double click.
  m.rightclick = 0;
  click(MouseButton::right, 120, 120);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(right;1) ", "{ setnum(clicked;1) "}));
  EXPECT_EQ(mv.currentcommand, "walkto");
  EXPECT_TRUE(mv.rightclicked);
  EXPECT_TRUE(mv.pendinghandler.empty());  // the verb is clickcommand's
  EXPECT_EQ(mv.doubleclicktime, 0);
}

// With a current verb, a click stores the handler in pendinghandler and queues nothing. A verb the
// object has no block for falls back to the controlled character's "cant<verb>" block, and then to
// its "cantall".
TEST_F(Buttons, CurrentVerbBecomesThePendingHandlerElseCantBlocks) {
  placechar(2, 400, 400, "on (cantopen) { setnum(cant;1) } on (cantall) { setnum(all;1) }");
  mv.focuschar = "c2";
  mv.currentcommand = "look";
  click(MouseButton::left, 120, 120);
  EXPECT_EQ(mv.pendinghandler, "{ setnum(looked;1) ");
  EXPECT_EQ(mv.doubleclicktime, 0);  // a verb never arms the double click
  mv.currentcommand = "open";
  click(MouseButton::left, 120, 120);
  EXPECT_EQ(mv.pendinghandler, "{ setnum(cant;1) ");
  mv.currentcommand = "push";
  click(MouseButton::left, 120, 120);
  EXPECT_EQ(mv.pendinghandler, "{ setnum(all;1) ");
}

// A second click inside the window (7 ticks left) runs the doubleclick block as pending, queues
// nothing, leaves the walk target alone and closes the window.
TEST_F(Buttons, DoubleClickWithAndWithoutItsBlock) {
  Rroomchar& me = placechar(2, 410, 410);
  mv.focuschar = "c2";
  mv.rooms[1].objekt[1].skript.push_back("on (doubleclick) { setnum(twice;1) }");
  click(MouseButton::left, 120, 120);
  me.walkto = {50, 50};
  mv.eventqueue.clear();
  mv.doubleclicktime = 7;
  click(MouseButton::left, 120, 120);
  EXPECT_EQ(mv.pendinghandler, "{ setnum(twice;1) ");
  EXPECT_TRUE(mv.eventqueue.empty());
  EXPECT_EQ(me.walkto, (TPoint{50, 50}));
  EXPECT_EQ(mv.doubleclicktime, 0);

  // Without a doubleclick block, the same click acts as a plain click: it queues click and re-arms
  // 15. It also stops the character on its own cell, (410/20 rounded down) + 1 = 21.
  mv.rooms[1].objekt[1].skript.pop_back();
  mv.doubleclicktime = 7;
  click(MouseButton::left, 120, 120);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(clicked;1) "}));
  EXPECT_EQ(me.walkto, (TPoint{21, 21}));  // stopped on its own cell
  EXPECT_EQ(mv.doubleclicktime, 15);
}

// The screen point (30, 200) plus the room offset (100, 40) gives (130, 240). With 20-pixel cells
// that is (6 + 1, 12 + 1) = (7, 13), the walk target. The click also sets lookto 999, stops
// running, drops the linked item and marks the release for "walk".
TEST_F(Buttons, FloorClickSendsTheControlledCharacter) {
  Rroomchar& me = placechar(2, 400, 400);
  me.moveable = true;
  me.lookto = 3;
  me.isrunning = true;
  mv.focuschar = "c2";
  mv.linkitem = "rope";
  mv.rooms[1].position = {100, 40};
  click(MouseButton::left, 30, 200);
  EXPECT_EQ(me.walkto, (TPoint{7, 13}));
  EXPECT_EQ(me.lookto, 999);
  EXPECT_FALSE(me.isrunning);
  EXPECT_TRUE(mv.linkitem.empty());
  EXPECT_EQ(mv.releasetarget, "walk");

  // A linked character is not sent: it only stops on its own cell, 21.
  me.islinked = true;  // stopped on its own cell, not sent
  click(MouseButton::left, 90, 200);
  EXPECT_EQ(me.walkto, (TPoint{21, 21}));
}

// In a cutscene a click cuts speech and waiting to 0 and moves the object to its target position
// at once. It queues nothing and sets no release target.
TEST_F(Buttons, CutsceneClickSkipsSpeechAndQueuesNothing) {
  Rroomchar& c = placechar(2, 400, 400);
  c.speaktime = 80;
  mv.offspeechtime = 30;
  mv.waitcount = 40;
  Rroomobj& o = mv.rooms[1].objekt[1];
  o.sollpos = {200, 210};
  mousemove(0, 120, 120);
  mv.eventqueue.clear();
  mv.cutmode.incutscene = true;
  mousedown(MouseButton::left, 0, 120, 120);
  EXPECT_EQ(c.speaktime, 0);
  EXPECT_EQ(mv.offspeechtime, 0);
  EXPECT_EQ(mv.waitcount, 0);
  EXPECT_EQ(o.position, (TPoint2{200, 210}));
  EXPECT_TRUE(mv.eventqueue.empty());
  EXPECT_TRUE(mv.releasetarget.empty());
}

// Rows start at y 100 with a 20-pixel font, so y 125 is row 2, whose text "5Bye" picks the "row
// (5;Bye)" block. Its body is queued, the phase goes from 2 to 3 and the row click delay is set to
// 25.
TEST_F(Buttons, ChoosingATextSceneRow) {
  Rtextmode& tm = mv.textmode;
  tm.intextscene = true;
  tm.phase = 2;
  tm.rowcount = 2;
  tm.y = 100;
  mv.gamefonts[1].patheight = 20;
  mv.rowtexts[1] = "3Hello";
  mv.rowtexts[2] = "5Bye";
  tm.zwischen = {"row (3;Hello) { setnum(hello;1) }", "row (5;Bye) { setnum(bye;1) }"};
  mousemove(0, 10, 125);  // the second row
  mousedown(MouseButton::left, 0, 10, 125);
  EXPECT_EQ(mv.eventqueue, (StringList{"{ setnum(bye;1) "}));
  EXPECT_EQ(tm.phase, 3);
  EXPECT_EQ(mv.rowclickdelay, 25);
}

// An active text entry and a disabled mouse each make the click queue nothing.
TEST_F(Buttons, TextEntryOrDisabledMouseIgnoreClicks) {
  mv.textentry.active = true;
  click(MouseButton::left, 120, 120);
  mv.textentry.active = false;
  mv.mousedisabled = true;
  click(MouseButton::left, 120, 120);
  EXPECT_TRUE(mv.eventqueue.empty());
}

}  // namespace
