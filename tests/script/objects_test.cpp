// Room object and room view commands: states and their queues, removal,
// groups and their moves, alpha and light, scroll position and speed, and the
// walk map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "gameloop/roomview.h"
#include "script/commandexecutor.h"
#include "scriptfixture.h"
#include "support/testhost.h"
#include "support/world.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Room 1 (hall) holds door, lamp, a second door and a chair in slots 1 to 4, and room 2 (yard)
// holds a door in slot 1. Cells are 20 pixels.
class Objects : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    test::gamescreen();
    mv.cellsize = 20;
    place(1, 1, "door", 100, 50);
    place(1, 2, "lamp", 140, 60);
    place(1, 3, "door", 0, 0);  // a second door in the hall
    place(1, 4, "chair", 120, 90);
    place(2, 1, "door", 10, 10);
  }
  static Rroomobj& obj(int room, int slot) { return mv.rooms[room].objekt[slot]; }
  // The position and its target are set equal, so no move is pending. State 1 is given with no
  // remembered first state and an empty queue, where -1 fills every slot. maxobj is raised so the
  // slot lies within the room's object range.
  static void place(int room, int slot, const char* name, float x, float y) {
    Rroomobj& o = obj(room, slot);
    o.instance = name;
    o.position = {x, y};
    o.sollpos = {static_cast<int>(x), static_cast<int>(y)};
    o.zustand = 1;
    o.inst_zustand = -1;
    o.zustand_speicher.fill(-1);
    mv.rooms[room].maxobj = std::max(mv.rooms[room].maxobj, slot);
  }
  // True when any message from messages() contains part.
  static bool logged(const std::string& part) {
    for (const std::string& m : messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

// The name matches regardless of case and acts in every room. The first argument becomes the state
// and the rest fill the queue in order, with -1 after them. The remembered first state and the
// animation positions are reset. "+1" adds to the state (2 gives 3) and clears the queue. In a
// skipped cutscene the door ends at state 1, the last one listed, with nothing left queued.
TEST_F(Objects, SetobjStateQueueAndSkipMode) {
  obj(1, 1).inst_zustand = 4;
  obj(1, 1).ani_pos[2] = 5;
  docommand("setobj(Door;2;3;1)");
  for (int room : {1, 2}) {
    const Rroomobj& d = obj(room, 1);
    EXPECT_EQ(d.zustand, 2);
    EXPECT_EQ(d.zustand_speicher[1], 3);
    EXPECT_EQ(d.zustand_speicher[2], 1);
    EXPECT_EQ(d.zustand_speicher[3], -1);
    EXPECT_EQ(d.inst_zustand, -1);
    EXPECT_EQ(d.ani_pos[2], 1);
    EXPECT_TRUE(d.doscriptline);
  }
  EXPECT_EQ(obj(1, 3).zustand, 1);  // only the first match of a room

  docommand("setobj(door;+1)");
  docommand("setobj(lamp;-0)");  // other relative forms stay relative
  EXPECT_EQ(obj(1, 2).zustand, 1);
  EXPECT_EQ(obj(1, 1).zustand, 3);
  EXPECT_EQ(obj(1, 1).zustand_speicher[1], -1);

  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("setobj(door;2;3;1)");
  EXPECT_EQ(obj(1, 1).zustand, 1);
  EXPECT_EQ(obj(1, 1).zustand_speicher[1], -1);
}

// State -1 clears the instance of every door in both rooms. 11, 0-2 (that is -2) and instobj 12
// are refused with an "out of range" message and leave the lamp as it was. A bad queued value, 42,
// leaves its slot at -1 while the next value, 5, still goes into slot 3.
TEST_F(Objects, SetobjRemovesEveryMatchAndRefusesBadStates) {
  docommand("setobj(door;-1)");
  EXPECT_EQ(obj(1, 1).instance, "");
  EXPECT_EQ(obj(1, 3).instance, "");
  EXPECT_EQ(obj(2, 1).instance, "");
  EXPECT_EQ(obj(1, 2).instance, "lamp");

  for (const char* bad : {"setobj(lamp;11)", "setobj(lamp;0-2)", "instobj(lamp;12)"}) {
    // Emptied before each statement, so an earlier statement's message can't satisfy the check.
    mv.konsole.liste.clear();
    docommand(bad);
    EXPECT_EQ(obj(1, 2).zustand, 1) << bad;
    EXPECT_EQ(obj(1, 2).inst_zustand, -1) << bad;
    EXPECT_TRUE(logged("out of range")) << bad;
  }
  docommand("setobj(lamp;2;4;42;5)");  // a bad follower is left out
  EXPECT_EQ(obj(1, 2).zustand_speicher[1], 4);
  EXPECT_EQ(obj(1, 2).zustand_speicher[2], -1);
  EXPECT_EQ(obj(1, 2).zustand_speicher[3], 5);
  docommand("setobj(nothing;2)");  // unknown names do nothing
}

// instobj sets the last given state directly, in every match. It records the state held before the
// first instobj (1) in inst_zustand, and the second call keeps that record. It touches neither the
// queue, the animation positions nor doscriptline. In a skipped cutscene it is ignored.
TEST_F(Objects, InstobjRemembersTheFirstStateAndIsSkipped) {
  obj(1, 1).ani_pos[1] = 3;
  docommand("instobj(door;5;6)");
  docommand("instobj(door;7)");
  EXPECT_EQ(obj(1, 1).zustand, 7);
  EXPECT_EQ(obj(1, 1).inst_zustand, 1);
  EXPECT_EQ(obj(1, 3).zustand, 7);  // every match
  EXPECT_EQ(obj(1, 1).zustand_speicher[1], -1);
  EXPECT_EQ(obj(1, 1).ani_pos[1], 3);
  EXPECT_FALSE(obj(1, 1).doscriptline);

  mv.cutmode.incutscene = mv.cutmode.jumpover = true;
  docommand("instobj(lamp;5)");
  EXPECT_EQ(obj(1, 2).zustand, 1);
}

// The group name is lowercased, and each member's offset is taken from the smallest x and y among
// the members. Door (10,10) in the yard, lamp (140,60) and chair (120,90) give origin (10,10), so
// the lamp sits at (130,50). Refilling with the lamp and chair gives origin (120,60). Moving to
// (200,200) puts the lamp at (220,200). "+10" adds to the origin x 200, and y 0 is absolute, so
// the lamp targets (230,0) and the chair (210,30).
TEST_F(Objects, GroupOffsetsAndGroupMoves) {
  docommand("group(Grp;door;lamp;chair)");
  const RGroup& g = mv.objgroups[1];
  EXPECT_EQ(g.name, "grp");
  EXPECT_EQ(g.objs[3], "chair");
  EXPECT_EQ(g.objs[4], "");
  // The door of the yard is the last room with a door: it gives the origin.
  EXPECT_EQ(g.objxy[1], (TPoint{0, 0}));
  EXPECT_EQ(g.objxy[2], (TPoint{130, 50}));

  docommand("group(grp;lamp;chair)");  // the same slot, refilled
  EXPECT_EQ(mv.objgroups[2].name, "");
  EXPECT_EQ(g.objxy[1], (TPoint{20, 0}));
  EXPECT_EQ(g.objxy[2], (TPoint{0, 30}));

  docommand("moveobj(grp;200;200;0)");
  roomobjectmovement();
  EXPECT_EQ(obj(1, 2).position, (TPoint2{220, 200}));
  EXPECT_EQ(obj(1, 4).position, (TPoint2{200, 230}));
  docommand("moveobj(grp;+10;0;0)");
  EXPECT_EQ(obj(1, 2).sollpos, (TPoint{230, 0}));
  EXPECT_EQ(obj(1, 4).sollpos, (TPoint{210, 30}));

  docommand("group(g25;lamp)");
  mv.objgroups[25] = mv.objgroups[2];
  mv.objgroups[2] = RGroup{};
  docommand("setobj(g25;3)");  // groups in the last slots are found too
  EXPECT_EQ(obj(1, 2).zustand, 3);
}

// The larger axis distance, 200 of (200,100), spread over the 50 ticks of 1000 ms, gives speed 4.
// The direction is scaled so the larger axis is 1. wait sets waitcount to 51. A negative time
// gives speed 9999 and a wait of 1. Inside a function, wait goes to that slot's warten.
TEST_F(Objects, MoveobjSpeedsAndWaits) {
  docommand("moveobj(lamp;340;160;1000ms;wait)");
  const Rroomobj& l = obj(1, 2);
  EXPECT_EQ(mv.waitcount, 51);
  EXPECT_EQ(l.movetime, 1000);
  EXPECT_DOUBLE_EQ(l.movespeed, 200 / 50.0);
  EXPECT_FLOAT_EQ(l.speedxy.x, 1);
  EXPECT_FLOAT_EQ(l.speedxy.y, 0.5f);

  mv.waitcount = 0;
  docommand("moveobj(lamp;140;60;-500ms;wait)");
  EXPECT_EQ(l.movespeed, 9999);
  EXPECT_EQ(mv.waitcount, 1);

  // In a function the first wait ends the statement: the yard's door stays.
  mv.infunction = true;
  mv.currentfunction = 3;
  docommand("moveobj(door;300;0;9;wait)");
  EXPECT_EQ(mv.functionslots[3].warten, 201);
  EXPECT_EQ(obj(2, 1).sollpos, (TPoint{10, 10}));
}

TEST_F(Objects, AlphaKeepsItsLowEightBits) {
  struct Case {
    const char* alpha;
    int soll;
  };
  // From 200; a leading sign changes the current value.
  const Case cases[] = {{"300", 44}, {"256", 0}, {"255", 255}, {"0-1", 255},
                        {"0-300", 212}, {"+100", 44}, {"-250", 206}};
  for (const Case& c : cases) {
    obj(1, 2).alphasoll = obj(1, 2).alphaist = 200;
    docommand(std::string("setobjalpha(lamp;") + c.alpha + ")");
    EXPECT_EQ(obj(1, 2).alphasoll, c.soll) << c.alpha;
    EXPECT_EQ(obj(1, 2).alphaist, c.soll) << c.alpha;
  }
  EXPECT_TRUE(messages().empty());
}

// Without fade, alpha and light set both the target and the current value. With fade or a true
// fifth argument, only the target changes: +5 from 10 gives 15 while the current value stays 10.
// setlight(self) uses the current room, and with currentroom 0 it changes nothing.
TEST_F(Objects, AlphaAndLight) {
  docommand("setobjalpha(lamp;200)");
  EXPECT_EQ(obj(1, 2).alphaist, 200);
  docommand("setobjalpha(lamp;-50;fade)");
  EXPECT_EQ(obj(1, 2).alphasoll, 150);
  EXPECT_EQ(obj(1, 2).alphaist, 200);

  docommand("setobjlight(lamp;10;20;30)");
  EXPECT_EQ(obj(1, 2).lightist[3], 30);
  docommand("setobjlight(lamp;+5;20;30;true)");
  EXPECT_EQ(obj(1, 2).lightsoll[1], 15);
  EXPECT_EQ(obj(1, 2).lightist[1], 10);

  docommand("setlight(self;1;2;3)");
  EXPECT_EQ(mv.rooms[1].lightist[3], 3);
  docommand("setlight(yard;100;+1;3;fade)");
  EXPECT_EQ(mv.rooms[2].light[2], 1);
  EXPECT_EQ(mv.rooms[2].lightist[2], 0);
  mv.currentroom = 0;
  docommand("setlight(self;9;9;9)");
  EXPECT_EQ(mv.rooms[1].light[1], 1);
}

// Cell 10 at 20 pixels is 200. A jump with a slide keeps the shown picture once, at the old
// position (0,0), then sets the position to the target and starts a slide of -240. "+20" from cell
// 10 would be 600; it is clamped to 360 and only the target moves. With cellsize 0 the target is
// 0.
TEST_F(Objects, SetposClampsJumpsAndSlides) {
  Rroom& hall = mv.rooms[1];
  hall.width = 1000;
  hall.height = 480;
  // The picture shown is kept for the view to slide over, before it moves.
  test::TestHost host;
  std::vector<TPoint> keptat;
  host.onkeepshownpicture = [&] { keptat.push_back(hall.position); };
  docommand("setpos(hall;10;5;true;left)");
  EXPECT_EQ(keptat, (std::vector<TPoint>{{0, 0}}));
  EXPECT_EQ(hall.sollpos, (TPoint{200, 0}));
  EXPECT_EQ(hall.position, hall.sollpos);
  EXPECT_EQ(mv.slide.x, -240);
  EXPECT_EQ(mv.slideoffset.x, -614);  // 640 / 250 x -240, rounded
  EXPECT_EQ(mv.curcellsize, 20);

  docommand("setpos(hall;+20;0)");  // from cell 10: clamped to the width
  EXPECT_EQ(keptat.size(), 1u);  // no slide, nothing kept
  EXPECT_EQ(hall.sollpos.x, 360);
  EXPECT_EQ(hall.position.x, 200);

  mv.cellsize = 0;
  docommand("setpos(hall;+3;0;1)");
  EXPECT_EQ(hall.sollpos.x, 0);
}

// Per case: 150 gives step 50 without follow, 60 gives 40, 0 gives 1, 12 gives 12, and 101 gives 1
// without follow.
TEST_F(Objects, Scrollspeed) {
  const std::pair<const char*, std::pair<int, bool>> cases[] = {
      {"scrollspeed(150)", {50, false}}, {"scrollspeed(60)", {40, true}},
      {"scrollspeed(0)", {1, true}},     {"scrollspeed(12)", {12, true}},
      {"scrollspeed(101)", {1, false}}};
  for (const auto& [statement, want] : cases) {
    docommand(statement);
    EXPECT_EQ(mv.scrollstep, want.first) << statement;
    EXPECT_EQ(mv.scrollfollow, want.second) << statement;
  }
}

// The corners are inclusive, and false marks cells blocked (1), true frees them. The extreme int
// range is clamped, blocking all of row 1. An unknown room changes nothing.
TEST_F(Objects, WalkMapCellsAndRectangles) {
  const auto blocked = [](int x, int y) { return std::as_const(mv.rooms[1].walkmap).get()[x][y].blocked; };
  docommand("set_rect_walkmap(hall;190;1;195;2;false)");
  for (int x = 189; x <= 192; ++x)
    for (int y = 1; y <= 3; ++y) EXPECT_EQ(blocked(x, y), x >= 190 && y <= 2 ? 1 : 0) << x << "," << y;
  docommand("set_rect_walkmap(hall;-2147483647;1;2147483647;1;0)");
  EXPECT_EQ(blocked(1, 1), 1);
  EXPECT_EQ(blocked(192, 1), 1);

  docommand("setwalkmap(hall;190;1;true)");
  EXPECT_EQ(blocked(190, 1), 0);
  docommand("setwalkmap(hall;193;1;false)");
  docommand("setwalkmap(nowhere;5;5;false)");
  EXPECT_EQ(blocked(5, 5), 0);
}

}  // namespace
