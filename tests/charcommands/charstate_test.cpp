// setchar, switchchar, linkchar and unlinkchar, zoom and light, runspeed,
// setfocus and jiggle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "charfixture.h"
#include "gamedata/random.h"

using namespace qv;
using namespace qv::testing;

namespace {

// The hero has images for frames 14, 17, 18, 19 and 21, so extra n plays frame 16 + n and extra 4,
// frame 20, can't play. Extra names 3 and 5 are both jump, a duplicate the lookup has to settle.
class CharState : public CharTest {
 protected:
  void SetUp() override {
    CharTest::SetUp();
    Rcharacter& hero = mv.characters[1];
    // Extra animations 1..3 (17..19), the bored one 14; 4 (20) has no image.
    for (int a : {14, 17, 18, 19, 21}) hero.frame[a][1].image1 = "pose" + std::to_string(a);
    hero.extranames[2] = "Wave";
    hero.extranames[3] = "jump";
    hero.extranames[5] = "jump";
  }
  // Copies queue slots 1 to 10, so comparisons cover exactly ten entries.
  static std::vector<int> queue(const Rroomchar& rc) {
    std::vector<int> q;
    for (int i = 1; i <= 10; ++i) q.push_back(rc.zustandspeicher[i]);
    return q;
  }
};

TEST_F(CharState, SetcharPlaysAnExtraAnimationThenItsQueue) {
  struct Case {
    const char* statement;
    int aktion;
    std::vector<int> queue;
  };
  const std::vector<int> none(10, 0);
  // In 1;;jump;-2 the empty slot queues 0, jump resolves to extra 5 (frame 21) and -2 to the bored
  // frame 14. With twelve numbers the first plays and the next eleven give 18, 19, 17 and so on,
  // of which only the first ten fit the queue, so the final 3 is dropped.
  const Case cases[] = {
      {"setchar(self;1)", 17, none},
      {"setchar(max;1;2;3)", 17, {18, 19, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"setchar(max;wave)", 18, none},  // the first name that matches
      {"setchar(max;[anim])", 19, none},
      {"setchar(max;1;;jump;-2)", 17, {0, 21, 14, 0, 0, 0, 0, 0, 0, 0}},  // the last match
      {"setchar(\"max\" ; -2)", 14, none},  // as the boredom asks for it
      {"setchar(max;1;2;3;1;2;3;1;2;3;1;2;3)", 17, {18, 19, 17, 18, 19, 17, 18, 19, 17, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The fixture's state lives in the global mv, so SetUp runs again to reset it for each case.
    CharState::SetUp();
    // Animation 2 is the one to return to, and step 7 at position 4 shows both restart at 1. anim
    // is set to 3 so that [anim] plays extra 3, frame 19.
    max().aktion = 2;
    max().anistep[c.aktion] = 7;
    max().anipos[c.aktion] = 4;
    docommand("setnum(anim;3)");
    docommand(c.statement);
    EXPECT_EQ(max().aktion, c.aktion);
    EXPECT_EQ(max().aktionbackup, 2) << "returns to the animation before";
    EXPECT_EQ(max().anistep[c.aktion], 1);
    EXPECT_EQ(max().anipos[c.aktion], 1);
    EXPECT_TRUE(max().doscriptline);
    EXPECT_EQ(queue(max()), c.queue);
  }
}

// An unknown name restarts the current frame 18 at position 1 and keeps the animation to return
// to. The long option clears queue slot 1 but leaves slot 4 alone.
TEST_F(CharState, SetcharKeepsTheAnimationToReturnToAndRestartsOnAnUnknownName) {
  max().aktion = 18;
  max().aktionbackup = 3;
  max().anipos[18] = 5;
  max().zustandspeicher[4] = 17;
  docommand("setchar(max;somersault;long)");
  EXPECT_EQ(max().aktion, 18);
  EXPECT_EQ(max().anipos[18], 1);
  EXPECT_EQ(max().aktionbackup, 3);
  EXPECT_EQ(max().zustandspeicher[1], 0) << "a long entry leaves its place";
  EXPECT_EQ(max().zustandspeicher[4], 17);
}

// A number maps to frame 16 + n, so 30 is logged as 46, outside 1..36. One bad queued entry, zz or
// 40, rejects the whole command, and an unknown character changes nothing either.
TEST_F(CharState, SetcharThatCannotPlayChangesNothing) {
  for (const char* statement : {"setchar(max;4)", "setchar(max;30)", "setchar(max;1;2;zz)",
                                "setchar(max;1;40)", "setchar(nobody;1)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().aktion, 1);
    EXPECT_EQ(max().aktionbackup, 0);
    EXPECT_EQ(queue(max()), std::vector<int>(10, 0));
  }
  EXPECT_TRUE(logged("animation 46 is not 1..36"));
  EXPECT_TRUE(logged("queued animation zz gives no animation 1..36"));
  EXPECT_TRUE(logged("queued animation 40 gives no animation 1..36"));
}

// Both flags are set, so the cutscene is being skipped.
TEST_F(CharState, SkippingACutsceneHoldsBackSetcharAndJiggle) {
  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("setchar(max;1)");
  docommand("jiggle(2;20)");
  EXPECT_EQ(max().aktion, 1);
  EXPECT_EQ(mv.jiggletime, 0);
}

// Both characters are copied before the exchange, so each one's state can be compared with the
// other's earlier values. Instance names stay with their slots, and both plans are reset to 99,
// 99.
TEST_F(CharState, SwitchcharExchangesPlaceBelongingsAndControl) {
  place(2, "yard", 7, 8);
  max().inventory[2] = {"key"};
  max().inventorycount[2].Add(3);
  anna().inventory[5] = {"map", "coin"};
  max().charzoom_ist = 80, anna().charzoom_ist = 120;
  max().charzoom_soll = 90, anna().charzoom_soll = 110;
  max().aktion = 17, anna().aktion = 2;
  max().startdirection = 3, anna().startdirection = 4;
  max().zoom = 0.5, anna().zoom = 1.5;
  max().lightist[1] = 10, anna().lightist[1] = 20;
  max().lightsoll[3] = 30, anna().lightsoll[3] = 40;
  max().lastpos = {5, 5}, anna().lastpos = {7, 8};
  max().lastwalkto = anna().lastwalkto = {1, 1};
  const Rroomchar a = max(), b = anna();
  docommand("switchchar(self;anna)");
  for (auto [now, was] : {std::pair{&max(), &b}, std::pair{&anna(), &a}}) {
    EXPECT_EQ(now->inventory, was->inventory);
    EXPECT_EQ(now->inventorycount[2].Count(), was->inventorycount[2].Count());
    EXPECT_EQ(now->iswhere, was->iswhere);
    EXPECT_EQ(now->position, was->position);
    EXPECT_EQ(now->walkto, was->walkto);
    EXPECT_EQ(now->charzoom_ist, was->charzoom_ist);
    EXPECT_EQ(now->charzoom_soll, was->charzoom_soll);
    EXPECT_EQ(now->aktion, was->aktion);
    EXPECT_EQ(now->startdirection, was->startdirection);
    EXPECT_EQ(now->zoom, was->zoom);
    EXPECT_EQ(now->lightist, was->lightist);
    EXPECT_EQ(now->lightsoll, was->lightsoll);
    EXPECT_EQ(now->lastpos, was->lastpos);
    EXPECT_EQ(now->lastwalkto, (TPoint{99, 99})) << "no plan from the other's cell";
  }
  EXPECT_EQ(max().instance, "max");
  EXPECT_EQ(mv.focuschar, "anna");
  // Switching back returns control to max; anna is in the yard again, so exchanging anna and bob
  // moves bob there while the focus stays put.
  docommand("switchchar(max;anna)");
  EXPECT_EQ(mv.focuschar, "max");
  EXPECT_EQ(max().iswhere, "hall");
  // Between two others control stays; "none" or an unknown name exchanges nothing.
  docommand("switchchar(anna;bob)");
  EXPECT_EQ(mv.focuschar, "max");
  EXPECT_EQ(bob().iswhere, "yard");
  // With the focus on "none", self names no one and nothing is exchanged.
  mv.focuschar = "\"none\"";
  for (const char* statement : {"switchchar(self;anna)", "switchchar(max;nobody)"}) {
    docommand(statement);
    EXPECT_EQ(max().iswhere, "hall") << statement;
  }
}

// The raft is found in rooms 1 and 2 and the later room's position is used, rounded half to even:
// 300.5 gives 300 and 81.5 gives 82. Raft with a capital matches, and slot 250 links like a
// fixture character.
TEST_F(CharState, LinkcharRidesOnTheLastRoomsObjectAndUnlinkcharStopsInPlace) {
  auto object = [](int room, int slot, const char* name, TPoint2 at) {
    mv.rooms[room].objekt[slot].instance = name;
    mv.rooms[room].objekt[slot].position = at;
  };
  object(1, 4, "raft", {100.6f, 40.4f});
  object(2, 9, "raft", {300.5f, 81.5f});
  object(1, 5, "boat", {1, 1});
  mv.roomchars[250].instance = "gull";
  for (const char* name : {"max", "gull"}) {
    SCOPED_TRACE(name);
    Rroomchar& rc = name == std::string("max") ? max() : mv.roomchars[250];
    docommand(std::string("linkchar(") + name + ";Raft)");
    EXPECT_TRUE(rc.islinked);
    EXPECT_EQ(rc.linkedto, "raft");
    EXPECT_EQ(rc.linkx, 300);  // halves to even
    EXPECT_EQ(rc.linky, 82);
  }
  docommand("linkchar(anna;nothing)");
  EXPECT_FALSE(anna().islinked);

  // Carried to pixel (262, 130) in the hall: cell (11, 6), the walk ends there.
  max().position = {262, 130};
  max().walkto = {3, 3};
  max().walkrest = {2, 2};
  docommand("unlinkchar(max)");
  EXPECT_FALSE(max().islinked);
  EXPECT_EQ(max().walkto, (TPoint{11, 6}));
  EXPECT_EQ(max().walkrest, TPoint2{});
  docommand("unlinkchar(gull)");
  EXPECT_FALSE(mv.roomchars[250].islinked);
}

// Each case resets zoom to 100 and light to 250/100/0. Fade, or TRUE as the light's fourth
// argument, moves only the target; without it current and target both change. -1 is taken
// relative, 99, while 0-5 and 2000 are refused. Light saturates: 250 + 20 and 250 * 2 give 255,
// and 100 - 120 gives 0.
TEST_F(CharState, ZoomAndLight) {
  struct Case {
    const char* statement;
    int zoomsoll, zoomist;
    std::vector<int> lightsoll, lightist;
  };
  // max starts at zoom 100 and light 250/100/0.
  const Case cases[] = {
      {"charzoom(max;50)", 50, 50, {250, 100, 0}, {250, 100, 0}},
      {"charzoom(max;+10;Fade)", 110, 100, {250, 100, 0}, {250, 100, 0}},
      {"charzoom(max;*3)", 300, 300, {250, 100, 0}, {250, 100, 0}},
      {"charzoom(max;2000)", 100, 100, {250, 100, 0}, {250, 100, 0}},  // refused
      {"charzoom(max;-1)", 99, 99, {250, 100, 0}, {250, 100, 0}},      // from the current zoom
      {"charzoom(max;0-5)", 100, 100, {250, 100, 0}, {250, 100, 0}},   // refused
      {"setcharlight(max;10;20;30)", 100, 100, {10, 20, 30}, {10, 20, 30}},
      {"setcharlight(max;+20;-120;-5)", 100, 100, {255, 0, 0}, {255, 0, 0}},  // held in a byte
      {"setcharlight(max;*2;+0;+0;fade)", 100, 100, {255, 100, 0}, {250, 100, 0}},
      {"setcharlight(max;1;2;3;TRUE)", 100, 100, {1, 2, 3}, {250, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    max().charzoom_soll = max().charzoom_ist = 100;
    max().lightsoll[1] = max().lightist[1] = 250;
    max().lightsoll[2] = max().lightist[2] = 100;
    max().lightsoll[3] = max().lightist[3] = 0;
    docommand(c.statement);
    EXPECT_EQ(max().charzoom_soll, c.zoomsoll);
    EXPECT_EQ(max().charzoom_ist, c.zoomist);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(max().lightsoll[n], c.lightsoll[n - 1]) << n;
      EXPECT_EQ(max().lightist[n], c.lightist[n - 1]) << n;
    }
  }
  EXPECT_TRUE(logged("zoom 2000 is not 0..1000"));
}

// The cases run in order without a reset, so the false case follows a true one and shows it clears
// the flag; FALSE in capitals or no argument stops it.
TEST_F(CharState, StopzoomingStopsForAnythingButFalse) {
  const std::pair<const char*, bool> cases[] = {{"stopzooming(max;true)", true},
                                                {"stopzooming(max;false)", false},
                                                {"stopzooming(max;FALSE)", true},
                                                {"stopzooming(max)", true}};
  for (const auto& [statement, stopped] : cases) {
    docommand(statement);
    EXPECT_EQ(max().stopzoom, stopped) << statement;
  }
}

// The argument is a percentage clamped to a factor of 0.5 to 3: 20 gives 0.5, 1000 gives 3.0, and
// [r] reads 200 and gives 2.0.
TEST_F(CharState, RunspeedIsAFactorFromHalfToThree) {
  const std::pair<const char*, double> cases[] = {
      {"runspeed(20)", 0.5}, {"runspeed(150)", 1.5}, {"runspeed(1000)", 3.0},
      {"runspeed([r])", 2.0}};
  docommand("setnum(r;200)");
  for (const auto& [statement, factor] : cases) {
    docommand(statement);
    EXPECT_DOUBLE_EQ(mv.runfactor, factor) << statement;
  }
}

// Steps run in sequence, each starting with a pending action. last, quoted or not, swaps the focus
// with the last focus, and none stores the quoted text as the focus. An unknown name and self
// leave the focus, the last focus and the pending action as they were.
TEST_F(CharState, SetfocusRemembersTheLastAndDropsThePendingAction) {
  mv.roomchars[280].instance = "crow";
  struct Step {
    const char* statement;
    const char* focus;
    const char* last;
  };
  mv.lastfocuschar = "\"none\"";
  const Step steps[] = {
      {"setfocus(anna)", "anna", "max"},       {"setfocus(\"last\")", "max", "anna"},
      {"setfocus(last)", "anna", "max"},       {"setfocus(none)", "\"none\"", "anna"},
      {"setfocus(crow)", "crow", "\"none\""},  {"setfocus(nobody)", "crow", "\"none\""},
      {"setfocus(self)", "crow", "\"none\""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.statement);
    mv.pendinghandler = "open door";
    mv.pendingwalkto.x = mv.pendingwalkto.y = 7;
    docommand(s.statement);
    EXPECT_EQ(mv.focuschar, s.focus);
    EXPECT_EQ(mv.lastfocuschar, s.last);
    const bool accepted = std::string(s.statement) != "setfocus(nobody)" &&
                          std::string(s.statement) != "setfocus(self)";
    EXPECT_EQ(mv.pendinghandler.empty(), accepted);
    EXPECT_EQ(mv.pendingwalkto.x, accepted ? -1 : 7);
  }
}

// Seconds take 50 ticks each and a comma works as the decimal point: 1,5 gives 75 and 0.25 gives
// 12. Strength is clamped to 1..50, and 0 or no strength gives 10. Four seeds show that only the
// sign of the horizontal shake varies, never its size.
TEST_F(CharState, JiggleShakesForSecondsWithAStrengthFromOneToFifty) {
  struct Case {
    const char* statement;
    int ticks, strength;
  };
  const Case cases[] = {{"jiggle(1,5; 60)", 75, 50}, {"jiggle(2;0)", 100, 10},
                        {"jiggle(0.25)", 12, 10},    {"jiggle(-3;-90)", 0, 1},
                        {"jiggle(1;7)", 50, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      seedrandom(seed);
      docommand(c.statement);
      EXPECT_EQ(mv.jiggletime, c.ticks);
      EXPECT_EQ(mv.jigglestrength, c.strength);
      EXPECT_EQ(mv.shakey, c.strength);
      EXPECT_EQ(std::abs(mv.shakex), c.strength);
    }
  }
}

}  // namespace
