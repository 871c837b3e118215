// The verb actions: the mirror animation, the cursor animation, the verb lookup
// after a right click with its "cant" fallbacks, and the hand-over of a
// pending handler.
#include "gameloop/verbactions.h"

#include <gtest/gtest.h>

#include "gameloop/cursoranimation.h"
#include "gameloop/hoverrefresh.h"
#include "gameloop/mirroranimation.h"
#include "loopfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each case gives an animation, a character type and a talk value, and expects the slot
// charanimslot picks. For example, type 1 has left animations, so 3 gives 33, while type 2 keeps
// 3. A talking type 2 maps 2 to 7, and 4 falls back to 2 because slot 11 has no images.
TEST(MirrorAnimation, TableTalkingAndFallbacks) {
  // A plain test without the fixture, so the global state is reset by hand.
  resetmainvars();
  mv.characters[1].useleft = true;  // type 1 has left animations, type 2 not
  // Type 3 gets no frame images, so its cases keep their own animation or fall back to 2.
  for (int type : {1, 2})
    for (int anim : {7, 8, 10})  // frame images only for some talking views
      mv.characters[type].frame[anim][1].image1 = "img";
  struct Case {
    int anim, type, talk, mirror;
  } cases[] =
      {
          {1, 2, 0, 2},  {2, 2, 0, 1},   {3, 1, 0, 33},  {3, 2, 0, 3},   {6, 1, 0, 34},
          {9, 1, 0, 35}, {12, 1, 0, 36}, {12, 2, 0, 12}, {16, 2, 0, 16}, {13, 2, 0, 2},
          {20, 1, 0, 2}, {33, 1, 0, 3},  {33, 2, 0, 2},  {36, 1, 0, 12}, {36, 2, 0, 2},
          {0, 2, 0, 2},  {40, 2, 0, 2},                                 // outside 1..36
          {2, 2, 5, 7},  {1, 2, 5, 8},   {5, 2, 5, 10},                 // talking
          {4, 2, 5, 2},                                                 // 11 has no images
          {10, 2, 0, 2}, {11, 2, 0, 10}, {9, 3, 0, 9},   {1, 3, 5, 2},  // type 3 has none
      };
  for (const Case& c : cases)
    EXPECT_EQ(charanimslot(c.anim, c.type, c.talk), c.mirror)
        << c.anim << " type " << c.type << " talk " << c.talk;
}

// With speed 2 and a count of 3, each call raises the step and every second call moves the
// position, wrapping from 3 to 1. Six calls give the traced pairs and end back at (1, 1).
TEST(CursorAnimation, CurrentSlotAndSlotTenStepOutsideCutscenes) {
  resetmainvars();
  Rmouse& m = mv.mousestate;
  m.currentbefehl = 3;
  for (int s : {3, 10}) {
    m.animspeed[s] = 2;
    m.ani_count[s] = 3;
    m.ani_step[s] = 1;
    m.ani_pos[s] = 1;
  }
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 6; ++i) {
    animatemouse();
    seen.emplace_back(m.ani_step[3], m.ani_pos[3]);
  }
  EXPECT_EQ(seen,
            (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 1}}));
  // Slot 10 was set up like slot 3, so it is also back at (1, 1) after six calls.
  EXPECT_EQ(m.ani_pos[10], 1);
  EXPECT_EQ(m.ani_step[10], 1);
  mv.cutmode.incutscene = true;
  // In a cutscene the current slot does not step.
  animatemouse();
  EXPECT_EQ(m.ani_step[3], 1);
  m.currentbefehl = 0;  // no valid slot: slot 10 still steps
  mv.cutmode.incutscene = false;
  animatemouse();
  EXPECT_EQ(m.ani_step[10], 2);
}

// The objects' blocks set v to different numbers, so the number in the pending handler shows which
// block the lookup chose. Max's own cell equals his walk target, so no walk is pending after
// setup.
class Verbs : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    mv.roomcount = 1;
    mv.rooms[1].name = "hall";
    mv.currentroom = 1;
    mv.cellsize = 20;
    mv.rooms[1].objekt[5].instance = "door";
    mv.rooms[1].objekt[5].skript = {"on (look) { setnum(v;1) }"};
    mv.gameitems[2].skript = {"on (click) { setnum(v;9) }"};
    mv.roomchars[2].instance = "anna";
    mv.roomchars[2].charskript = {"on (look) { setnum(v;4) }"};
    Rroomchar& max = mv.roomchars[1];
    max.instance = "max";
    max.charskript = {"on (cantlook) { setnum(v;2) }", "on (cantall) { setnum(v;3) }"};
    max.position = {30, 30};  // cell (2, 2)
    max.walkto = {2, 2};
    max.lookto = 999;
    mv.commandlist[1][1] = "look";
    mv.commandlist[1][2] = "Look at";
    mv.commandlist[2][1] = "use";
    mv.commandlist[2][2] = "Use";
    mv.mousestate.commands[2] = 3;  // slot 2 holds "look", slot 3 "use"
    mv.mousestate.commands[3] = 4;
    hoverfollowsview();  // the view stands still: the ticks run no hover refresh
  }
  // Clearing the handler first means a case that finds nothing shows an empty handler instead of
  // the previous case's.
  static void click(const std::string& target, const std::string& verb) {
    mv.hovertarget = target;
    mv.infotext = "#the thing";
    mv.currentcommand = verb;
    mv.pendinghandler.clear();
    clickcommand();
  }
  // The number the pending handler would set.
  static std::string handler() {
    const std::string& h = mv.pendinghandler;
    const auto at = h.find("setnum(v;");
    return at == std::string::npos ? h : h.substr(at + 9, 1);
  }
};

// The door handles look (1). The item handles only click, so Max's cantlook gives 2, and for use
// his cantall gives 3. A missing object also falls back. With no controlled character, an unknown
// one, the walk target, a tsi target or no verb, nothing is found.
TEST_F(Verbs, RightClickVerbLookupWithCantFallbacks) {
  struct Case {
    const char* focus;
    const char* target;
    const char* verb;
    const char* found;
  } cases[] = {
      {"max", "obj5", "look", "1"},     {"max", "ite2", "look", "2"},  {"max", "ite2", "use", "3"},
      {"max", "chr2", "look", "4"},     {"max", "obj99", "look", "2"}, {"max", "obj", "use", "3"},
      {"\"none\"", "ite2", "look", ""}, {"bob", "ite2", "look", ""},   {"max", "walk", "look", ""},
      {"max", "tsi2", "look", ""},      {"max", "obj5", "", ""},
  };
  for (const Case& c : cases) {
    mv.focuschar = c.focus;
    click(c.target, c.verb);
    EXPECT_EQ(handler(), c.found) << c.focus << " " << c.target << " " << c.verb;
  }
  // A character as the target marks the handler as meant for a character.
  click("chr2", "look");
  EXPECT_TRUE(mv.pendingforchar);

  // Nothing is looked up, and the old handler stays, without a name under the
  // pointer or in a cutscene.
  mv.pendinghandler = "old";
  mv.infotext.clear();
  clickcommand();
  mv.infotext = "#x";
  mv.cutmode.incutscene = true;
  clickcommand();
  EXPECT_EQ(mv.pendinghandler, "old");
}

// With no controlled character, the handler goes straight into the event queue, and the hover
// state is saved and cleared. It runs on the following tick, so v is still 0 after the first.
TEST_F(Verbs, WithoutAControlledCharacterTheHandlerRunsOnTheNextTick) {
  mv.focuschar = "\"none\"";
  mv.rightclicked = true;
  mv.hovertarget = "obj5";
  mv.infotext = "#door";
  mv.currentcommand = "look";
  tick();
  EXPECT_FALSE(mv.rightclicked);
  EXPECT_EQ(mv.pendinghandler, "");
  EXPECT_EQ(mv.eventqueue.size(), 1u);
  EXPECT_EQ(mv.lasthovertext, "#door");
  EXPECT_EQ(mv.infotext, "");
  EXPECT_EQ(mv.lastmousetarget, "none");
  EXPECT_EQ(num("v"), 0);
  tick();
  EXPECT_EQ(num("v"), 1);
}

// The action line is the verb's display text followed by the hover text without its "#". The
// handler waits in the pending slot until Max reaches the click's walk target.
TEST_F(Verbs, HandlerIsHandedOverWhenTheControlledCharacterArrives) {
  mv.focuschar = "max";
  tick();  // a tick without a handler: no walk target is pending
  mv.rightclicked = true;
  mv.hovertarget = "obj5";
  mv.infotext = "#door";
  mv.currentcommand = "look";
  mv.roomchars[1].walkto = {5, 5};  // the click's own walk order
  tick();
  EXPECT_EQ(mv.pendingwalkto.x, 5);
  EXPECT_EQ(mv.pendingwalkto.y, 5);
  EXPECT_EQ(mv.pendingactionline, "Look at door");
  EXPECT_TRUE(mv.eventqueue.empty());

  Rroomchar& max = mv.roomchars[1];
  // He stands in the target cell but still has a step to show, which is not yet arrival.
  max.position = {90, 90};  // cell (5, 5), still showing the last step
  max.walkpixel = {4, 0};
  tick();
  max.walkpixel = {0, 0};
  max.lookto = 1;  // and turning to the target
  tick();
  EXPECT_TRUE(mv.eventqueue.empty());
  max.lookto = 999;
  // He is in the cell, has no step left and has stopped turning, so the handler moves to the event
  // queue. It runs one tick later, and the walk target goes back to -1.
  tick();
  EXPECT_EQ(mv.eventqueue.size(), 1u);
  EXPECT_EQ(mv.pendinghandler, "");
  tick();
  EXPECT_EQ(num("v"), 1);
  EXPECT_EQ(mv.pendingactionline, "");
  EXPECT_EQ(mv.pendingwalkto.x, -1);
}

// A new walk target that differs from the one recorded drops the handler and the link item, but
// keeps the hover text and the verb. Reaching the old target later runs nothing.
TEST_F(Verbs, SendingTheCharacterElsewhereDropsTheHandler) {
  mv.focuschar = "max";
  tick();
  mv.pendinghandler = "setnum(v;1)";
  mv.infotext = "#door";
  mv.currentcommand = "use";
  mv.linkitem = "key";
  mv.linkactiontext = "Use key with ";
  mv.roomchars[1].walkto = {5, 5};
  tick();
  EXPECT_EQ(mv.pendingactionline, "Use key with door");
  mv.roomchars[1].walkto = {9, 1};
  tick();
  EXPECT_EQ(mv.pendinghandler, "");
  EXPECT_EQ(mv.linkitem, "");
  EXPECT_EQ(mv.lasthovertext, "#door");
  EXPECT_EQ(mv.lastcommand, "use");
  mv.roomchars[1].position = {90, 90};
  mv.roomchars[1].walkto = {5, 5};
  tick(3);
  EXPECT_EQ(num("v"), 0);
}

// In mode 1, the intelligent mouse goes back to slot 2 with look. Without it, link becomes use,
// givelink becomes look and other verbs stay. Mode 0 and mode 2 clear the verb. The last command
// is always the verb the tick found.
TEST_F(Verbs, VerbCompletionByRightClickMode) {
  struct Case {
    int rightclick;
    bool intelligent;
    const char* verb;
    int slot;
    const char* after;
    int afterslot;
  } cases[] = {
      {1, true, "use", 3, "look", 2},  // instmouse 1: back to slot 2
      {0, false, "use", 3, "", 3},      {2, true, "look", 2, "", 2},
      {1, false, "link", 3, "use", 3},  {1, false, "givelink", 2, "look", 2},
      {1, false, "look", 3, "look", 3},
  };
  for (const Case& c : cases) {
    SetUp();
    mv.focuschar = "\"none\"";
    mv.mousestate.rightclick = c.rightclick;
    mv.mousestate.intelligent = c.intelligent;
    mv.mousestate.instmouse = 1;
    mv.mousestate.currentbefehl = c.slot;
    mv.currentcommand = c.verb;
    mv.pendinghandler = "x()";
    tick();
    EXPECT_EQ(mv.currentcommand, c.after) << c.rightclick << c.intelligent << c.verb;
    EXPECT_EQ(mv.mousestate.currentbefehl, c.afterslot) << c.rightclick << c.intelligent << c.verb;
    EXPECT_EQ(mv.lastcommand, c.verb);
  }
}

// With no handler, the reset flag sends the verb slot to 1 and clears the pending-character flag
// and the action line. The link item is cleared only once the verb is no longer link.
TEST_F(Verbs, BookkeepingWithoutAHandler) {
  mv.focuschar = "max";
  mv.resetverb = true;
  mv.mousestate.currentbefehl = 4;
  mv.linkitem = "key";
  mv.linkitemindex = 7;
  mv.currentcommand = "link";
  mv.pendingforchar = true;
  mv.pendingactionline = "Look at door";
  tick();
  EXPECT_EQ(mv.mousestate.currentbefehl, 1);
  EXPECT_FALSE(mv.resetverb);
  EXPECT_EQ(mv.linkitem, "key");  // held while the verb is link
  EXPECT_EQ(mv.linkitemindex, 7);
  EXPECT_FALSE(mv.pendingforchar);
  EXPECT_EQ(mv.pendingactionline, "");
  mv.currentcommand = "look";
  tick();
  EXPECT_EQ(mv.linkitem, "");
  EXPECT_EQ(mv.linkitemindex, 0);
}

}  // namespace
