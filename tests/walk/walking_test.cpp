// Walking and animation per tick: how fast a step is shown, turning, arrival
// with its wait release, cell scripts, talking and boredom, the slots that
// take part, and the animation counters of characters, items, particles and
// placed objects with their frame lines.
#include "gameloop/walking.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "script/commandexecutor.h"
#include "walkfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Each test reads back which script lines ran, and in what order, from the game string "j": every
// line written with mark() appends its text and a comma to it.
class Walking : public WalkTest {
 protected:
  // Runs again whenever a test calls SetUp() for a new case, so each case also starts with an
  // empty journal.
  void SetUp() override {
    WalkTest::SetUp();
    docommand("setstring(j;)");
  }
  // BoredomAfterStandingLongEnough installs a trace lambda holding a local of that test by
  // reference, so the trace must be dropped when each test ends.
  void TearDown() override { setcommandtrace({}); }

  // One tick is a character step followed by an animation step; tick(n) repeats that pair n times.
  static void tick(int n = 1) {
    for (int k = 0; k < n; ++k) {
      roomcharactersstep();
      animationsteps();
    }
  }
  // The cell the character is drawn in: position less the walkpixel offset, divided by the cell
  // size, plus 1 because cells count from 1. For place(1, 10, 10) with 20-pixel cells the position
  // is 190, and 190 / 20 = 9.5 truncates to 9, giving cell 10.
  static TPoint shown(const Rroomchar& rc) {
    return {static_cast<int>((rc.position.x - rc.walkpixel.x) / cs()) + 1,
            static_cast<int>((rc.position.y - rc.walkpixel.y) / cs()) + 1};
  }
  // A statement that appends its mark to the journal.
  static std::string mark(std::string_view m) { return "setstring(j;[j]" + std::string(m) + ",)"; }
  // An unknown name gives "<no journal>" rather than "", so a journal that was never set cannot
  // pass for an empty one.
  static std::string journal() {
    for (const Rgameint& v : mv.gameints)
      if (v.name == "j") return v.text;
    return "<no journal>";
  }
  static void clearjournal() { docommand("setstring(j;)"); }
};

// The character walks right from cell 10 toward cell 30, and the gaps between the ticks on which x
// changed are compared. Walkspeed 10 gives 10 ticks a cell, running with runfactor 2 gives 5, zoom
// 0.5 gives 20, half cells give 5, speed 0 moves every tick, and running with runfactor 0 walks at
// 10.
TEST_F(Walking, TicksPerCell) {
  struct Case {
    const char* name;
    int walkspeed;
    double zoom, runfactor;
    bool running, half;
    // Expected number of ticks between two successive moves.
    int ticks;
  } cases[] = {
      {"walking", 10, 1.0, 2.0, false, false, 10},
      {"running", 10, 1.0, 2.0, true, false, 5},
      {"zoomed out", 10, 0.5, 1.0, false, false, 20},
      {"half cells", 10, 1.0, 1.0, false, true, 5},
      {"no speed arrives at once", 0, 1.0, 1.0, false, false, 1},
      {"running before any runspeed", 10, 1.0, 0.0, true, false, 10},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.half) halfcells();
    mv.characters[1].walkspeed = c.walkspeed;
    mv.runfactor = c.runfactor;
    Rroomchar& rc = place(1, 10, 10);
    rc.zoom = c.zoom;
    rc.walkto = {30, 10};
    rc.isrunning = c.running;
    std::vector<int> steps;  // ticks at which a new step was taken
    // At 20 ticks a cell, three moves span 41 ticks from the first, so 60 ticks leave room for a
    // late first move.
    for (int t = 1; t <= 60; ++t) {
      const float before = rc.position.x;
      tick();
      if (rc.position.x != before) steps.push_back(t);
    }
    // Guards the reads of steps[0..2] below; being an ASSERT, it ends the whole test rather than
    // just this case.
    ASSERT_GE(steps.size(), 3u) << c.name;
    EXPECT_EQ(steps[2] - steps[1], c.ticks) << c.name;
    EXPECT_EQ(steps[1] - steps[0], c.ticks) << c.name;
  }
}

// For each of the four reversals the facing passes through a side view for three ticks before
// reaching the reverse. From 3 with step (-1, 0), for example, the five ticks read 2, 2, 2, 4, 4.
TEST_F(Walking, ReversalsTurnThroughASideView) {
  struct Case {
    int from;
    TPoint step;
    int via, to;
  } cases[] = {{3, {-1, 0}, 2, 4}, {4, {1, 0}, 1, 3}, {1, {0, -1}, 3, 2}, {2, {0, 1}, 4, 1}};
  for (const Case& c : cases) {
    SetUp();
    Rroomchar& rc = place(1, 10, 10);
    rc.moveable = false;  // keeps its last step
    rc.startdirection = static_cast<Byte>(c.from);
    // Only nextstep is set; walkto stays on the cell, so nothing but the turn is exercised.
    rc.nextstep = c.step;
    std::vector<int> facing;
    for (int t = 0; t < 5; ++t) {
      tick();
      facing.push_back(rc.startdirection);
    }
    EXPECT_EQ(facing, (std::vector<int>{c.via, c.via, c.via, c.to, c.to})) << "from " << c.from;
  }
}

// A walk three cells to the right must show aktion 6 and switch iswalking on at some point. It
// ends with iswalking off, facing 4, lookto back at 999 and dowait cleared.
TEST_F(Walking, ArrivesTurnsAndThenReleasesTheWait) {
  Rroomchar& rc = place(1, 10, 10);
  rc.startdirection = 3;
  rc.walkto = {13, 10};
  rc.lookto = 4;  // face left on arrival: a turn through facing down first
  rc.walksound_on = true;
  rc.dowait = true;
  // -1 stands for a running wait; the loop ends on the tick it reads 0, or after 80 ticks.
  mv.waitcount = -1;
  bool walkedright = false, soundon = false;
  int released = 0, standing = 0;
  for (int t = 1; t <= 80 && !released; ++t) {
    tick();
    walkedright |= rc.aktion == 6;
    soundon |= rc.iswalking;
    // Recorded once: the first tick drawn on the target with no pixel offset.
    if (!standing && rc.walkpixel == TPoint2{} && shown(rc) == rc.walkto) standing = t;
    if (mv.waitcount == 0) released = t;
  }
  EXPECT_TRUE(walkedright);
  EXPECT_TRUE(soundon);
  EXPECT_FALSE(rc.iswalking);
  ASSERT_GT(standing, 0);
  EXPECT_EQ(released, standing + 3);  // the turn through facing down takes 3 ticks
  EXPECT_EQ(shown(rc), (TPoint{13, 10}));
  EXPECT_EQ(rc.startdirection, 4);
  EXPECT_EQ(rc.lookto, 999);
  EXPECT_FALSE(rc.dowait);
  tick();
  EXPECT_EQ(rc.aktion, 3);  // stand right, drawn mirrored
}

// A single tick releases each wait flag the character holds. The three global waits and function
// slot 7 (named by dowait5[7]) drop to 0, while slot 8 and waitcount, which no flag names, keep
// -1.
TEST_F(Walking, WaitsOfEverySourceAreReleased) {
  Rroomchar& rc = place(1, 10, 10);
  rc.dowait2 = rc.dowait3 = rc.dowait4 = true;
  rc.dowait5[7] = true;
  mv.waitloop1 = mv.waitloop2 = mv.waitmainscript = -1;
  mv.functionslots[7].warten = -1;
  mv.functionslots[8].warten = -1;  // waited for by no one here
  mv.waitcount = -1;                // nor this one
  tick();
  EXPECT_EQ(mv.waitloop1, 0);
  EXPECT_EQ(mv.waitloop2, 0);
  EXPECT_EQ(mv.waitmainscript, 0);
  EXPECT_EQ(mv.functionslots[7].warten, 0);
  EXPECT_EQ(mv.functionslots[8].warten, -1);
  EXPECT_EQ(mv.waitcount, -1);
}

// Only a cell whose scriptflag is set queues its script, framed by the "c1(3)" and "c2(3)"
// entries. Cell (11, 10) holds a script without the flag and adds nothing. The walk back from 15
// to 10 crosses cell 12 again and queues the same three entries once more.
TEST_F(Walking, CellScriptRunsOncePerEntry) {
  Rwalkcell& cell = mv.rooms[1].walkmap[12][10];
  cell.scriptflag = 1;
  cell.script.edit() = {"setnum(x;1)"};
  mv.rooms[1].walkmap[11][10].script.edit() = {"setnum(unflagged;1)"};
  Rroomchar& rc = place(3, 10, 10);
  rc.walkto = {15, 10};
  tick(80);
  EXPECT_EQ(mv.enterexitqueue, (StringList{"c1(3)", "setnum(x;1)", "c2(3)"}));
  mv.enterexitqueue.clear();
  rc.walkto = {10, 10};  // and back through it
  tick(80);
  EXPECT_EQ(mv.enterexitqueue, (StringList{"c1(3)", "setnum(x;1)", "c2(3)"}));
}

// A walk ordered to the cell one stands on (a click on a door whose threshold
// one already stands on) arrives there at once; the cell's own script ordering
// such a walk does not run itself again.
TEST_F(Walking, WalkToTheCellOneStandsOnRunsItsScriptAgain) {
  Rwalkcell& cell = mv.rooms[1].walkmap[12][10];
  cell.scriptflag = 1;
  cell.script.edit() = {"setnum(x;1)"};
  // The walk starts on the scripted cell; whatever the first ticks queue is thrown away, and the
  // next five ticks must queue nothing.
  Rroomchar& rc = place(3, 12, 10);
  tick(5);
  mv.enterexitqueue.clear();
  tick(5);
  ASSERT_TRUE(mv.enterexitqueue.empty());  // standing on it runs nothing
  const std::string walk = "walkto(" + rc.instance + ";12;10;dontwait)";
  // Setting contextchar to 3 makes this walk count as ordered by the cell's own script; it is
  // reset to -1 so the second order counts as an ordinary one.
  mv.contextchar = 3;  // inside the cell's own script
  docommand(walk);
  mv.contextchar = -1;
  tick(5);
  EXPECT_TRUE(mv.enterexitqueue.empty());
  docommand(walk);
  tick(5);
  EXPECT_EQ(mv.enterexitqueue, (StringList{"c1(3)", "setnum(x;1)", "c2(3)"}));
}

// Slot 200 is above 127. After 20 ticks it is still at (190, 190), the centre of cell (10, 10),
// with its animation position and aktion unchanged, despite walkto, speaktime and a running
// animation.
TEST_F(Walking, CharactersAboveSlot127StandStill) {
  Rroomchar& rc = place(200, 10, 10);
  rc.walkto = {15, 10};
  rc.speaktime = 10;
  mv.characters[1].animspeed[1] = 1;
  mv.characters[1].ani_count[1] = 3;
  rc.anistep[1] = rc.anipos[1] = 1;
  tick(20);
  EXPECT_EQ(rc.position, (TPoint2{190, 190}));
  EXPECT_EQ(rc.anipos[1], 1);
  EXPECT_EQ(rc.aktion, 1);
}

// One tick with speaktime set swaps a standing aktion for a talking one: 1 becomes 7 and 3 becomes
// 9. With useleft and facing 4, 33 becomes 35, and without useleft facing 4 takes 9. Without talk
// images aktion 1 stays.
TEST_F(Walking, TalkingAnimation) {
  struct Case {
    bool useleft;
    int facing, aktion;
    bool images;
    int talking;
  } cases[] = {
      {false, 1, 1, true, 7},  {false, 3, 3, true, 9},   {false, 1, 1, false, 1},
      {true, 4, 33, true, 35}, {false, 4, 3, true, 9},
  };
  for (const Case& c : cases) {
    SetUp();
    mv.characters[1].useleft = c.useleft;
    if (c.images)
      for (int a : {7, 9, 35}) mv.characters[1].frame[a][1].image1 = "talk";
    Rroomchar& rc = place(1, 10, 10);
    rc.startdirection = static_cast<Byte>(c.facing);
    rc.aktion = c.aktion;
    rc.speaktime = 5;
    tick();
    EXPECT_EQ(rc.aktion, c.talking) << "facing " << c.facing << " useleft " << c.useleft;
  }
}

// boredcount1 counts down one per tick: 3, 2, 1, 0. At 1 the facing turns from 3 to 1. At 0
// exactly one setchar runs, boredcount2 goes from 1 to 2, and boredcount1 is set again within
// 1000..1249. In a cutscene a count of 2 reaches no boredom over five ticks.
TEST_F(Walking, BoredomAfterStandingLongEnough) {
  int setchars = 0;
  setcommandtrace([&](std::string_view keyword) { setchars += keyword == "setchar"; });
  Rroomchar& rc = place(1, 10, 10);
  rc.hasbored = true;
  rc.startdirection = 3;
  rc.aktion = 3;
  rc.boredcount1 = 3;
  rc.boredcount2 = 1;
  tick();  // 2
  tick();  // 1: turn to face down first
  EXPECT_EQ(rc.startdirection, 1);
  tick();  // 0: bored
  EXPECT_EQ(setchars, 1);
  EXPECT_EQ(rc.boredcount2, 2);
  EXPECT_GE(rc.boredcount1, 1000);
  EXPECT_LE(rc.boredcount1, 1249);

  rc.boredcount1 = 2;
  mv.cutmode.incutscene = true;  // never bored in a cutscene
  tick(5);
  EXPECT_EQ(setchars, 1);
}

// The line in lookbackup runs once the character stands. Walking two cells at 10 ticks a cell fits
// within the 41 ticks, and afterwards the backup is emptied so it runs only once.
TEST_F(Walking, LookBackupRunsWhenTheCharacterStands) {
  Rroomchar& rc = place(1, 10, 10);
  rc.lookbackup = mark("look");
  rc.walkto = {12, 10};
  tick();
  EXPECT_EQ(journal(), "");  // walking
  tick(40);
  EXPECT_EQ(journal(), "look,");
  EXPECT_EQ(rc.lookbackup, "");
}

// The boat moves from (100, 50) to (130.4, 40), and the rider moves by (30, -10), from (190, 190)
// to (220, 180). The link records the boat's position truncated, 130, so the fraction moves no
// one.
TEST_F(Walking, LinkedCharacterRidesAlong) {
  Rroomobj& boat = mv.rooms[1].objekt[3];
  boat.instance = "boat";
  boat.position = {100, 50};
  Rroomchar& rc = place(1, 10, 10);
  rc.islinked = true;
  rc.linkedto = "boat";
  rc.linkx = 100;
  rc.linky = 50;
  boat.position = {130.4f, 40};
  tick();
  EXPECT_EQ(rc.position, (TPoint2{220, 180}));
  EXPECT_EQ(rc.linkx, 130);
  EXPECT_EQ(rc.linky, 40);
}

// Speed 2 over 3 frames: anistep counts 1..2 and anipos moves on whenever the step wraps, giving
// (2,1), (1,2), (2,2), (1,3), (2,3), (1,1).
TEST_F(Walking, CharacterFramesAndTheirLines) {
  Rcharacter& type = mv.characters[1];
  type.animspeed[1] = 2;
  type.ani_count[1] = 3;
  for (int f = 1; f <= 3; ++f) type.frame[1][f].skriptzeile = mark("f" + std::to_string(f));
  type.ani_count[17] = 1;
  type.animspeed[17] = 1;
  type.frame[17][1].skriptzeile = mark("x");
  Rroomchar& rc = place(1, 10, 10);
  rc.anistep.fill(1);
  rc.anipos.fill(1);
  // The queue of animations: when animation 1 ends, slot 1's value becomes aktion and the later
  // slots move up one, so 5 reaches slot 1 and slot 10 is left at 0.
  rc.zustandspeicher[1] = 17;
  rc.zustandspeicher[2] = 5;
  type.ani_count[2] = 3;  // what a mirror shows of standing down
  std::vector<std::pair<int, int>> seen;
  std::vector<int> mirror;
  for (int t = 0; t < 6; ++t) {
    animationsteps();
    seen.emplace_back(rc.anistep[1], rc.anipos[1]);
    mirror.push_back(rc.anipos[2]);
  }
  EXPECT_EQ(seen,
            (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 1}}));
  EXPECT_EQ(mirror, (std::vector<int>{1, 2, 2, 3, 3, 1}));
  // Each frame's line once; at the end frame 1 of the animation that ended.
  EXPECT_EQ(journal(), "f2,f3,f1,");
  EXPECT_EQ(rc.aktion, 17);
  EXPECT_EQ(rc.zustandspeicher[1], 5);
  EXPECT_EQ(rc.zustandspeicher[10], 0);
  animationsteps();  // the one frame of 17 is over: the next queued one
  EXPECT_EQ(rc.aktion, 5);
  EXPECT_EQ(rc.zustandspeicher[1], 0);
  EXPECT_EQ(journal(), "f2,f3,f1,x,");

  clearjournal();
  rc.iswhere = "yard";  // lines run only in the current room
  rc.aktion = 1;
  // At speed 2, a step of 2 makes the next step enter a new frame, whose line would run if the
  // character were in the hall.
  rc.anistep[1] = 2;
  animationsteps();
  EXPECT_EQ(journal(), "");
}

// Animation 16 has two frames at speed 1 and ends within three ticks; aktion returns to the backup
// 3, and the backup is set to 0.
TEST_F(Walking, SpecialAnimationReturnsToTheBackup) {
  mv.characters[1].ani_count[16] = 2;
  mv.characters[1].animspeed[16] = 1;
  Rroomchar& rc = place(1, 10, 10);
  rc.startdirection = 3;
  rc.aktion = 16;
  rc.aktionbackup = 3;
  rc.anistep[16] = rc.anipos[16] = 1;
  tick(3);
  EXPECT_EQ(rc.aktion, 3);
  EXPECT_EQ(rc.aktionbackup, 0);
}

// An aktion of 50, a queued 200, sourcenum 0, a slot with neither type nor room, an aktion of -4
// and a frame position of 40 must all tick without throwing.
TEST_F(Walking, BadAnimationNumbersAreSkipped) {
  Rroomchar& rc = place(1, 10, 10);
  rc.aktion = 50;
  rc.zustandspeicher[1] = 200;
  place(2, 20, 20).sourcenum = 0;
  mv.roomchars[3].instance = "lost";  // no type, no room
  mv.roomchars[3].aktion = -4;
  EXPECT_NO_THROW(tick(5));
  rc.aktion = 1;
  mv.characters[1].ani_count[1] = 1;
  rc.anistep[1] = 1;
  rc.anipos[1] = 40;  // beyond the 30 frames
  EXPECT_NO_THROW(tick(3));
}

// Only items in the inventory shown (inventorynum 1, holding "key") run frame lines: "map" is
// animated alike but runs none. When key's animation wraps on the second step, the queued state 3
// takes over and runs its frame 1 line, key3.
TEST_F(Walking, ItemFramesRunInTheShownInventory) {
  mv.itemcount = 2;
  for (int k : {1, 2}) {
    RItem& it = mv.gameitems[k];
    it.name = k == 1 ? "key" : "map";
    it.zustand = 1;
    it.animspeed[1] = 1;
    it.ani_count[1] = 2;
    it.ani_step[1] = it.ani_pos[1] = 1;
    it.frame[1][2][2] = mark(it.name);
  }
  mv.gameitems[1].zustand_speicher[1] = 3;
  mv.gameitems[1].frame[3][1][2] = mark("key3");
  mv.inventorynum = 1;
  mv.inventories[1] = {"key"};
  animationsteps();
  EXPECT_EQ(journal(), "key,");
  animationsteps();
  EXPECT_EQ(mv.gameitems[1].zustand, 3);
  EXPECT_EQ(mv.gameitems[1].zustand_speicher[1], 0);
  EXPECT_EQ(journal(), "key,key3,");

  // With a focused character, its own inventory of that number.
  clearjournal();
  // With a focused character, slot 4's own inventory 1 (holding "map") is the one shown. Over two
  // steps map's line runs once and key's not at all.
  mv.focuschar = "c4";
  place(4, 5, 5).inventory[1] = {"map"};
  animationsteps();
  animationsteps();
  EXPECT_EQ(journal(), "map,");
}

// An active particle takes its frame count from object type 4 and loops 2, 1, 2, 1.
TEST_F(Walking, ParticlesLoopTheirAnimation) {
  mv.gameobjs[4].animspeed[2] = 1;
  mv.gameobjs[4].ani_count[2] = 2;
  Rparticle& p = mv.particles[9];
  p.active = true;
  p.objtype = 4;
  p.state = 2;
  p.anisteps[2] = p.anipositions[2] = 1;
  std::vector<int> frames;
  for (int t = 0; t < 4; ++t) {
    animationsteps();
    frames.push_back(p.anipositions[2]);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 1, 2, 1}));
}

TEST_F(Walking, ObjectFramesByRoomKind) {
  Robj& type = mv.gameobjs[1];
  type.animspeed[1] = 1;
  type.ani_count[1] = 2;
  auto setroom = [&](int r, const std::string& name) {
    mv.rooms[r].name = name;
    mv.rooms[r].maxobj = 1;
    Rroomobj& o = mv.rooms[r].objekt[1];
    o.instance = name + "obj";
    o.sourcenum = 1;
    o.zustand = 1;
    o.ani_step[1] = o.ani_pos[1] = 1;
    // -1 marks an empty queue slot here, because 0 is a real state: hidden.
    o.zustand_speicher.fill(-1);
  };
  type.frame[1][2].skriptzeile = "setstring(j;[j]o,)";
  setroom(1, "hall");
  setroom(2, "bar");
  mv.taskbarroom = 2;
  // While the task bar is hidden, only the hall's object advances, so the one "o" comes from frame
  // 2 in the hall.
  animationsteps();  // the task bar is hidden
  EXPECT_EQ(journal(), "o,");
  mv.taskbarshown = true;
  // Once the bar is shown, its object, one step behind, enters frame 2 here and the hall's object
  // does so on the next step: two more lines in all.
  animationsteps();  // frame 2 ended: back to 1
  animationsteps();
  EXPECT_EQ(journal(), "o,o,o,");

  // A queued state takes over at the end; 0 hides the object.
  Rroomobj& o = mv.rooms[1].objekt[1];
  // A queued 0 takes over at the end of the animation and hides the object; its slot then reads -1
  // again.
  o.zustand_speicher[1] = 0;
  animationsteps();
  EXPECT_EQ(o.zustand, 0);
  EXPECT_EQ(o.zustand_speicher[1], -1);
}

}  // namespace
