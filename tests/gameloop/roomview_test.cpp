// The room view per tick: light and alpha fades, the view slide, object motion,
// the room transition's timeline, scrolling, the camera, following the
// controlled character and the images of the characters in the room.
#include "gameloop/roomview.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>

#include "gamedata/imageregistry.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "loopfixture.h"
#include "platform/imagefile.h"
#include "platform/imagelist.h"
#include "support/builtgame.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Fixture with the rooms hall and yard, reached as room 1 and room 2. All state lives in the
// global mv, so tests that loop over cases call SetUp again before each one.
class RoomView : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    test::rooms({"hall", "yard"});
    test::gamescreen();
    mv.cellsize = 20;
  }
  static Rroom& room(int r) { return mv.rooms[r]; }
  // Raises maxobj to cover o so the object is within the room's range. A first call names it objN
  // with inst_zustand -1; later calls keep what the test already set.
  static Rroomobj& object(int r, int o) {
    Rroom& rm = mv.rooms[r];
    rm.maxobj = std::max(rm.maxobj, o);
    Rroomobj& obj = rm.objekt[o];
    if (obj.instance.empty()) {
      obj.instance = "obj" + std::to_string(o);
      obj.inst_zustand = -1;
    }
    return obj;
  }
  // Returns the slot so callers can go on to set light, position or speech; iswhere is compared
  // with room names, as cellar, which no room has, shows.
  static Rroomchar& character(int slot, const std::string& name, const std::string& where) {
    Rroomchar& rc = mv.roomchars[slot];
    rc.instance = name;
    rc.iswhere = where;
    return rc;
  }
  // Counts live entries with the prefix; an id of -1 marks a freed entry, as the room clearing
  // test shows, so released images drop out.
  static int registered(const std::string& prefix) {
    int n = 0;
    for (const Rimg& img : mv.imagetable)
      if (img.id != -1 && img.name.starts_with(prefix)) ++n;
    return n;
  }
};

// One call moves each current value seven toward its target and lands on it when seven or less are
// left: 0 toward 20 gives 7, 20 toward 0 gives 13, 100 toward 104 gives 104. Character lights are
// Bytes, so 250 toward 255 tests the top of their range.
TEST_F(RoomView, LightsAndAlphasMoveSevenPerTickAndLandOnTheTarget) {
  struct Case {
    int from, to, after;
  };
  const Case cases[] = {{0, 20, 7}, {20, 0, 13}, {100, 104, 104}, {10, 3, 3}, {250, 255, 255},
                        {0, 7, 7},  {9, 9, 9}};
  for (const Case& c : cases) {
    SetUp();
    Rroomchar& rc = character(1, "hero", "hall");
    Rroomobj& obj = object(2, 5);  // objects of rooms not shown move too
    for (int k = 1; k <= 3; ++k) {
      rc.lightist[k] = static_cast<Byte>(c.from);
      rc.lightsoll[k] = static_cast<Byte>(c.to);
      room(1).lightist[k] = c.from;
      room(1).light[k] = c.to;
      obj.lightist[k] = c.from;
      obj.lightsoll[k] = c.to;
    }
    obj.alphaist = static_cast<Byte>(c.from);
    obj.alphasoll = static_cast<Byte>(c.to);
    lightandalphafades();
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(rc.lightist[k], c.after) << c.from << "->" << c.to;
      EXPECT_EQ(room(1).lightist[k], c.after) << c.from << "->" << c.to;
      EXPECT_EQ(obj.lightist[k], c.after) << c.from << "->" << c.to;
    }
    EXPECT_EQ(obj.alphaist, c.after) << c.from << "->" << c.to;
  }

  // While the screen is empty the room keeps its light.
  SetUp();
  mv.fadestate = FadeState::leer;
  room(1).light[1] = 200;
  lightandalphafades();
  EXPECT_EQ(room(1).lightist[1], 0);
}

// Int lights still step by seven where target minus current does not fit in an int: INT_MIN toward
// INT_MAX gives INT_MIN + 7, and INT_MIN + 3 toward INT_MIN lands on INT_MIN.
TEST_F(RoomView, ExtremeLightsFromScriptsAndSavesMoveWithoutOverflow) {
  struct Case {
    int from, to, after;
  };
  const Case cases[] = {{0, INT_MIN, -7},
                        {255, INT_MIN, 248},
                        {INT_MIN, INT_MAX, INT_MIN + 7},
                        {INT_MAX, INT_MIN, INT_MAX - 7},
                        {INT_MIN + 3, INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    SetUp();
    Rroomobj& obj = object(1, 5);
    room(1).lightist[2] = c.from;
    room(1).light[2] = c.to;
    obj.lightist[3] = c.from;
    obj.lightsoll[3] = c.to;
    lightandalphafades();
    EXPECT_EQ(room(1).lightist[2], c.after) << c.from << "->" << c.to;
    EXPECT_EQ(obj.lightist[3], c.after) << c.from << "->" << c.to;
  }
}

// Each call cuts each axis by 12 toward 0, 240 to 228. The offset is the remaining slide times
// 640/250 across and 480/250 down, rounded, so 228 gives 584 and -228 gives -438.
TEST_F(RoomView, TheSlideRunsOutAndGivesTheOffset) {
  mv.slide = {240, -240};
  viewslide();
  EXPECT_EQ(mv.slide, (TPoint{228, -228}));
  EXPECT_EQ(mv.slideoffset,
            (TPoint{roundtoint(640 / 250.0 * 228), roundtoint(480 / 250.0 * -228)}));
  // Twenty calls in all, and 20 × 12 is exactly 240.
  for (int t = 2; t <= 20; ++t) viewslide();
  EXPECT_EQ(mv.slide, (TPoint{0, 0}));
  EXPECT_EQ(mv.slideoffset, (TPoint{0, 0}));

  // A value that is no multiple of the step still comes to rest.
  mv.slide = {5, -17};
  // 5 reaches 0 in one step and -17 in two, -5 then 0, so the last step is cut short at 0.
  viewslide();
  viewslide();
  EXPECT_EQ(mv.slide, (TPoint{0, 0}));
}

// At jiggletime 20 the shake keeps its full size of 10, at 4 it shrinks to 4, at 0 it is gone.
// Only magnitudes are checked, so each tick's direction is left open.
TEST_F(RoomView, TheShakeFadesOutOverItsLastTicks) {
  mv.jigglestrength = 10;
  mv.shakex = 10;
  mv.shakey = -10;
  mv.jiggletime = 20;
  screenshake();
  EXPECT_EQ(std::abs(mv.shakex), 10);  // not yet fading
  EXPECT_EQ(std::abs(mv.shakey), 10);
  mv.jiggletime = 4;
  screenshake();
  EXPECT_EQ(std::abs(mv.shakex), 4);
  EXPECT_EQ(std::abs(mv.shakey), 4);
  mv.jiggletime = 0;
  screenshake();
  EXPECT_EQ(mv.shakex, 0);
  EXPECT_EQ(mv.shakey, 0);
}

TEST_F(RoomView, PlacedObjectsMoveByTheirSpeedShare) {
  struct Case {
    float from;
    int to;
    double speed;
    float share, after;
  };
  const Case cases[] = {
      {0, 10, 3, 1, 3},       // 10 - 3 left to go
      {0, -10, 3, 1, -3},     // the same toward negative
      {0, 10, 3, 0.5f, 1.5f}, // the axis' share of the speed
      {9.5f, 10, 1, 1, 10},   // less than 1 left: on the target
      {10, 10, 5, 1, 10},
      {0, 10, 0, 1, 0},       // no speed: stays
  };
  for (const Case& c : cases) {
    SetUp();
    // Room 2 is not the room shown, so motion is not limited to it.
    Rroomobj& obj = object(2, 3);
    obj.position = {c.from, c.from};
    obj.sollpos = {c.to, c.to};
    obj.movespeed = c.speed;
    obj.speedxy = {c.share, c.share};
    roomobjectmovement();
    EXPECT_FLOAT_EQ(obj.position.x, c.after) << c.from << "->" << c.to;
    EXPECT_FLOAT_EQ(obj.position.y, c.after) << c.from << "->" << c.to;
  }
}

// Style 0 and an unknown style end in one tick without touching fadevalue, and style 4 stops at
// 90. Style 6 is quick for a room load, whatever the case of its letters, and slow for any other
// pending action.
TEST_F(RoomView, FadeOutTakesTheStylesTime) {
  struct Case {
    int style;
    int from;
    std::string pending;
    int ticks;      // until the screen is empty
    int lastvalue;  // fadevalue then
  };
  const Case cases[] = {
      {0, 270, "loadroom (yard)", 1, 270},
      {1, 270, "loadroom (yard)", 26, 0},
      {3, 270, "loadroom (yard)", 40, 0},
      {4, 270, "loadroom (yard)", 61, 90},  // stops at 90
      {6, 270, "LoadRoom (yard)", 7, 0},    // a room load cross-fades fast
      {6, 255, "setint(a;1)", 52, 0},       // anything else slowly
      {7, 255, "", 52, 0},
      {12, 270, "", 1, 270},  // a style that is none of the known ones: at once
  };
  for (const Case& c : cases) {
    SetUp();
    mv.transitionstyle = c.style;
    mv.fadevalue = c.from;
    mv.pendingaction = c.pending;
    mv.fadestate = FadeState::fadeout;
    int t = 0;
    // The cap turns a fade that never ends into a wrong count instead of a hung test.
    while (mv.fadestate == FadeState::fadeout && t < 1000) {
      ++t;
      roomtransition();
    }
    EXPECT_EQ(t, c.ticks) << "style " << c.style;
    EXPECT_EQ(mv.fadevalue, c.lastvalue) << "style " << c.style;
    EXPECT_EQ(mv.fadestate, FadeState::leer);
  }
}

// Whatever the style, the fade-in queues the enter script once, replaces loop1list with the room's
// loop1 script, fills loop2list and zeroes both waits and the loop1 cursor. Start values are the
// room loader's: -130, 90 or -10.
TEST_F(RoomView, FadeInEntersTheRoomOnceAndTakesTheStylesTime) {
  struct Case {
    int style;
    int from;  // as the room loader sets it
    int ticks; // until the room is fully shown
  };
  const Case cases[] = {{0, -130, 1}, {1, -130, 36}, {3, -130, 56}, {4, 90, 56},
                        {6, -10, 35}, {7, -10, 90}};
  for (const Case& c : cases) {
    SetUp();
    room(1).skript = {"on (enter) { setint(a;1) }", "on (loop1) { setint(b;1) }",
                      "on (loop2) { setint(c;1) }"};
    // These stale values are there to be overwritten.
    mv.loop1list = {"old"};
    mv.waitloop1 = mv.waitloop2 = 9999;
    mv.cursorlines[loop1source.cursor] = 3;
    mv.transitionstyle = c.style;
    mv.fadevalue = c.from;
    mv.fadestate = FadeState::fadein;
    int t = 0;
    while (mv.fadestate == FadeState::fadein && t < 1000) {
      ++t;
      roomtransition();
    }
    EXPECT_EQ(t, c.ticks) << "style " << c.style;
    EXPECT_EQ(mv.fadestate, FadeState::voll);
    ASSERT_EQ(mv.enterexitqueue.size(), 1u) << "style " << c.style;
    EXPECT_NE(mv.enterexitqueue[0].find("setint(a;1)"), std::string::npos);
    ASSERT_EQ(mv.loop1list.size(), 1u);
    EXPECT_NE(mv.loop1list[0].find("setint(b;1)"), std::string::npos);
    ASSERT_EQ(mv.loop2list.size(), 1u);
    EXPECT_EQ(mv.waitloop1, 0);
    EXPECT_EQ(mv.waitloop2, 0);
    EXPECT_EQ(mv.cursorlines[loop1source.cursor], 0);
  }

  // A one-off style gives way to the default once the room is shown.
  SetUp();
  // Style 0 ends the fade-in in one tick; then the saved style 3 becomes current and
  // oldtransitionstyle returns to -1.
  mv.transitionstyle = 0;
  mv.oldtransitionstyle = 3;
  mv.fadevalue = -130;
  mv.fadestate = FadeState::fadein;
  roomtransition();
  EXPECT_EQ(mv.transitionstyle, 3);
  EXPECT_EQ(mv.oldtransitionstyle, -1);
}

// One style 0 tick empties the screen and clears the old room. It queues the exit script, ends
// speech, drops roo_ images from both the table and the image list and sets currentroom to -1.
TEST_F(RoomView, TheEmptyScreenClearsTheRoomAndSchedulesThePendingAction) {
  room(1).skript = {"on (exit) { setint(x;1) }"};
  Rroomchar& rc = character(4, "hero", "hall");
  rc.speaktime = 30;
  rc.speaktext = "hello";
  // Room 2's object takes its inst_zustand 3 as zustand and returns to -1; room 1's object, at -1,
  // keeps zustand 2.
  Rroomobj& later = object(2, 1);
  later.zustand = 1;
  later.inst_zustand = 3;
  Rroomobj& kept = object(1, 2);
  kept.zustand = 2;
  mv.imagetable[5] = {imagelist().add(Image(1, 1), "roo_hall", false), "roo_hall", 1, 1};
  mv.imagetable[6] = {imagelist().add(Image(1, 1), "cha1_walk", false), "cha1_walk", 1, 1};
  const int rooimage = mv.imagetable[5].id;
  mv.infotext = "door";
  mv.pendingaction = "loadroom (yard)";
  mv.transitionstyle = 0;
  mv.fadestate = FadeState::fadeout;

  roomtransition();
  EXPECT_EQ(mv.fadestate, FadeState::leer);
  ASSERT_EQ(mv.enterexitqueue.size(), 1u);
  EXPECT_NE(mv.enterexitqueue[0].find("setint(x;1)"), std::string::npos);
  EXPECT_EQ(rc.speaktime, 0);
  EXPECT_EQ(rc.speaktext, "");
  EXPECT_EQ(mv.waitloop1, 9999);
  EXPECT_EQ(mv.imagetable[5].id, -1);
  EXPECT_EQ(mv.imagetable[5].name, "");
  EXPECT_EQ(imagelist().item(rooimage), nullptr);
  EXPECT_EQ(mv.imagetable[6].name, "cha1_walk");  // character images stay
  EXPECT_EQ(mv.currentroom, -1);
  EXPECT_EQ(mv.hovertarget, "jaaaaaaa");
  EXPECT_EQ(mv.lastmousetarget, "none");
  EXPECT_EQ(mv.infotext, "");
  EXPECT_EQ(later.zustand, 3);
  EXPECT_EQ(later.inst_zustand, -1);
  EXPECT_EQ(kept.zustand, 2);
  EXPECT_EQ(mv.transitioncount, 5);
}

// docommand only starts the fade-out. The ticks show five empty-screen ticks, then the room from
// the sixth, with exit running before enter.
TEST_F(RoomView, ARoomChangeRunsItsWholeTimeline) {
  // Through the tick: fade-out, empty screen, four ticks, the load, fade-in.
  room(1).skript = {"on (exit) { " + mark("exit") + " }"};
  room(2).skript = {"on (enter) { " + mark("enter") + " }"};
  mv.transitionstyle = 0;
  docommand("loadroom (yard)");
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  std::vector<FadeState> states;
  for (int t = 1; t <= 9; ++t) {
    tick();
    states.push_back(mv.fadestate);
  }
  using enum FadeState;
  EXPECT_EQ(states, (std::vector<FadeState>{leer, leer, leer, leer, leer, voll, voll, voll, voll}));
  EXPECT_EQ(journal(), "exit,enter,");
  EXPECT_EQ(mv.currentroom, 2);
}

// Moves up to scrollstep per axis: 0 toward 10 with step 4 gives 4, and -3 is reached at once. An
// x of -1 jumps straight to the target, and a step of 0 still moves 1.
TEST_F(RoomView, TheViewScrollsTowardItsTarget) {
  struct Case {
    TPoint from, to;
    int step;
    TPoint after;
  };
  const Case cases[] = {
      {{0, 0}, {10, -3}, 4, {4, -3}},
      {{100, 50}, {90, 50}, 4, {96, 50}},
      {{-1, 7}, {300, 20}, 4, {300, 20}},  // not placed yet: at once
      {{0, 0}, {10, 10}, 0, {1, 1}},       // a step below 1 still arrives
  };
  for (const Case& c : cases) {
    SetUp();
    room(1).position = c.from;
    room(1).sollpos = c.to;
    mv.scrollstep = c.step;
    roomscrolling();
    EXPECT_EQ(room(1).position, c.after) << c.from.x << "," << c.from.y;
  }

  // The open sub room scrolls too; nothing scrolls during a fade-out.
  SetUp();
  mv.subroomopen = true;
  mv.subroomindex = 2;
  room(2).sollpos = {40, 0};
  // With scrollstep as SetUp leaves it, room 2 moves from 0 to 4; the fade-out then holds it.
  roomscrolling();
  EXPECT_EQ(room(2).position, (TPoint{4, 0}));
  mv.fadestate = FadeState::fadeout;
  roomscrolling();
  EXPECT_EQ(room(2).position, (TPoint{4, 0}));

  // A skipped cutscene puts the view on its target at once.
  SetUp();
  room(1).sollpos = {200, 100};
  mv.cutmode.incutscene = true;
  mv.cutmode.jumpover = true;
  roomscrolling();
  EXPECT_EQ(room(1).position, (TPoint{200, 100}));
}

// The target is the character's point less 320 on each axis, 700 giving 380. It is held at 0 or
// more and at most the room's size less the view's, so a 1280-wide room stops x at 640.
TEST_F(RoomView, TheCameraKeepsTheFocusedCharacterInViewWithinTheRoom) {
  struct Case {
    TPoint2 at;
    int width, height;
    TPoint target;
  };
  const Case cases[] = {
      {{700, 700}, 1280, 960, {380, 380}},
      {{1000, 400}, 1280, 480, {640, 0}},  // clamped at the right and bottom edges
      {{100, 300}, 1280, 960, {0, 0}},     // and at the left and top
      {{200, 150}, 320, 200, {0, 0}},      // a room smaller than the screen
  };
  for (const Case& c : cases) {
    SetUp();
    character(2, "hero", "hall").position = c.at;
    mv.focuschar = "hero";
    room(1).width = c.width;
    room(1).height = c.height;
    camerafollow();
    EXPECT_EQ(room(1).sollpos, c.target) << c.at.x << "," << c.at.y;
    EXPECT_EQ(room(1).position, (TPoint{0, 0}));  // scrolling moves the view, not the camera
  }

  // While the room fades in the view stands on its target.
  SetUp();
  character(2, "hero", "hall").position = {700, 700};
  mv.focuschar = "hero";
  room(1).width = room(1).height = 2000;
  mv.fadestate = FadeState::fadein;
  // During a fade-in position is set to the target as well.
  camerafollow();
  EXPECT_EQ(room(1).position, (TPoint{380, 380}));

  // Off when following is off, and during cutscenes.
  SetUp();
  character(2, "hero", "hall").position = {700, 700};
  mv.focuschar = "hero";
  room(1).width = room(1).height = 2000;
  mv.scrollfollow = false;
  camerafollow();
  EXPECT_EQ(room(1).sollpos, (TPoint{0, 0}));
  mv.scrollfollow = true;
  mv.cutmode.incutscene = true;
  camerafollow();
  EXPECT_EQ(room(1).sollpos, (TPoint{0, 0}));
}

// The focused character stands in yard, not the room shown, so a fade-out starts with a pending
// action naming yard. The check lowercases it, leaving the command's letter case open.
TEST_F(RoomView, TheControlledCharactersRoomIsLoaded) {
  character(3, "hero", "yard");
  mv.focuschar = "hero";
  followcontrolledcharacter();
  EXPECT_EQ(mv.fadestate, FadeState::fadeout);
  EXPECT_NE(lowercase(mv.pendingaction).find("yard"), std::string::npos);

  // A room no room is named after: nothing happens.
  SetUp();
  character(3, "hero", "cellar");
  mv.focuschar = "hero";
  followcontrolledcharacter();
  // The fade state stays at voll, as SetUp leaves it, and nothing is pending.
  EXPECT_EQ(mv.fadestate, FadeState::voll);
  EXPECT_EQ(mv.pendingaction, "");
}

// Writes a 2 by 2 PNG walk1 into a scratch temppath and enters it in image pool slot 0. The knight
// type names walk1 in two frames; image1num 7 is preset so the release can be seen to reset it.
class CharacterImages : public RoomView {
 protected:
  void SetUp() override {
    RoomView::SetUp();
    mv.temppath = work.path();
    std::string error;
    ASSERT_TRUE(saveimagepng(Image(2, 2), (work / "walk1.png").string(), error)) << error;
    mv.imagepool.name[0] = "walk1";
    mv.imagepool.endung[0] = "png";
    Rcharacter& type = mv.characters[1];
    type.name = "knight";
    type.frame[1][1].image1 = "walk1";
    type.frame[1][1].image1num = 7;
    type.frame[2][3].image1 = "walk1";
  }
  // sourcenum 1 indexes mv.characters and source carries the type's name.
  static Rroomchar& knight(int slot, const std::string& name, const std::string& where) {
    Rroomchar& rc = character(slot, name, where);
    rc.sourcenum = 1;
    rc.source = "knight";
    return rc;
  }
  qv::test::ScratchFolder work;
};

// One cha3_ image is registered for slot 3 though two frames name walk1, and the state is 0.
// Leaving turns it to 1 and keeps the images; only state 2 releases them, empties all three lists
// and sets image1num to -99.
TEST_F(CharacterImages, AreRegisteredOnEntryAndReleasedAfterTheyLeft) {
  Rroomchar& rc = knight(3, "hero", "hall");
  characterimages();
  EXPECT_NE(findimage("cha3", "walk1", false), -1);
  EXPECT_EQ(registered("cha3_"), 1);
  EXPECT_EQ(mv.loadedchars, (StringList{"hero"}));
  EXPECT_EQ(mv.loadedcharstates, (StringList{"0"}));
  EXPECT_EQ(mv.loadedcharsources, (StringList{"knight"}));
  characterimages();
  EXPECT_EQ(mv.loadedchars.size(), 1u);  // loaded once

  rc.iswhere = "yard";
  characterimages();
  EXPECT_EQ(mv.loadedcharstates, (StringList{"1"}));
  EXPECT_EQ(registered("cha3_"), 1);  // kept until the next room change
  mv.loadedcharstates[0] = "2";       // as the room loader marks it
  characterimages();
  EXPECT_TRUE(mv.loadedchars.empty());
  EXPECT_TRUE(mv.loadedcharstates.empty());
  EXPECT_TRUE(mv.loadedcharsources.empty());
  EXPECT_EQ(registered("cha3_"), 0);
  EXPECT_EQ(mv.characters[1].frame[1][1].image1num, -99);

  // Coming back loads them again.
  rc.iswhere = "hall";
  characterimages();
  EXPECT_EQ(registered("cha3_"), 1);
}

TEST_F(CharacterImages, StayWhileTheTypeIsResidentOrStillInUse) {
  // With memres set, even state 2 keeps the entry and the images.
  mv.characters[1].memres = true;
  Rroomchar& rc = knight(3, "hero", "hall");
  characterimages();
  rc.iswhere = "yard";
  mv.loadedcharstates[0] = "2";
  characterimages();
  EXPECT_EQ(mv.loadedchars, (StringList{"hero"}));
  EXPECT_EQ(registered("cha3_"), 1);

  // Another character of the type keeps the images of this one.
  SetUp();
  Rroomchar& first = knight(3, "hero", "hall");
  knight(4, "twin", "hall");
  characterimages();
  first.iswhere = "yard";
  mv.loadedcharstates[0] = "2";
  characterimages();
  EXPECT_EQ(mv.loadedchars, (StringList{"twin"}));
  EXPECT_EQ(registered("cha3_"), 1);
  EXPECT_EQ(registered("cha4_"), 1);
}

// An empty screen blocks loading: no list entry and no cha image.
TEST_F(CharacterImages, NothingIsLoadedWhileTheScreenIsEmpty) {
  knight(3, "hero", "hall");
  mv.fadestate = FadeState::leer;
  characterimages();
  EXPECT_TRUE(mv.loadedchars.empty());
  EXPECT_EQ(registered("cha"), 0);
}

}  // namespace
