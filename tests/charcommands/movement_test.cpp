// walkto, runto, stepto, follow, lookto and beamto: the cells they aim at, the
// waits they leave in each context, and the names and values they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "charfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

using Movement = CharTest;

// Every case starts from the same state: max in hall cell (5, 5), leftover step data seeded with
// non-zero values, and the variables tx = 8 and dir = 4. A signed field moves from the current
// cell and "*" multiplies it, so "+2;-1" gives (7, 4) and "*3" gives 5 × 3 = 15. Bracketed names
// read variables. Any optional fourth field that is a number below 1 or "dontwait" leaves lookto
// at 999.
TEST_F(Movement, WalkTargetsAreCellsRelativeToTheCharacter) {
  struct Case {
    const char* statement;
    TPoint walkto;
    bool running;
    int lookto;
  };
  // max stands in cell (5, 5) of the hall.
  const Case cases[] = {
      {"walkto(max;10;12)", {10, 12}, false, 999},
      {"WalkTo (Max; +2; -1)", {7, 4}, false, 999},
      {"walkto(max;*3;[tx])", {15, 8}, false, 999},
      {"walkto(max;300;200)", {192, 96}, false, 999},  // cut at the map's far edges
      {"walkto(max;-4;0)", {1, 0}, false, 999},  // "-4" counts from 5; 0 is left to the planner
      {"runto(max;+0;+0)", {5, 5}, true, 999},
      {"walkto(max;1;1;2)", {1, 1}, false, 2},
      {"walkto(max;1;1;[dir])", {1, 1}, false, 4},
      {"walkto(max;1;1;dontwait)", {1, 1}, false, 999},
      {"walkto(max;1;1;0)", {1, 1}, false, 999},  // below "1": no facing, no word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    place(1, "hall", 5, 5);
    max().lookto = 999;
    // Seeded opposite to the expected value, so the check proves walkto and runto each write
    // isrunning rather than leaving it as it was.
    max().isrunning = !c.running;
    // Non-zero seeds, so the checks below show that every accepted walk clears this step data and
    // resets lastwalkto to (99, 99).
    max().walkrest = {3, 4};
    max().zustandspeicher[1] = 20;
    max().aktionbackup = 17;
    // Set before every statement so that "[tx]" resolves to 8 and "[dir]" to 4.
    docommand("setnum(tx;8)");
    docommand("setnum(dir;4)");
    docommand(c.statement);
    EXPECT_EQ(max().walkto, c.walkto);
    EXPECT_EQ(max().isrunning, c.running);
    EXPECT_EQ(max().lookto, c.lookto);
    EXPECT_EQ(max().walkrest, TPoint2{});
    EXPECT_EQ(max().zustandspeicher[1], 0);
    EXPECT_EQ(max().aktionbackup, 0);
    EXPECT_EQ(max().lastwalkto, (TPoint{99, 99})) << "a new walk is planned afresh";
  }
  // Not even the 0 facing or the dontwait word writes to the console.
  EXPECT_TRUE(mv.konsole.liste.empty());
}

// The yard counts in half-size cells, so "+1" from cell 6 gives 7 in the yard's own cells rather
// than a cell derived from the normal-size cell 3.
TEST_F(Movement, CellsInADoubleResolutionRoomAreHalfSize) {
  place(1, "yard", 6, 6);  // pixel (68.75, 68.75): cell 3 at normal size
  docommand("walkto(max;+1;+0)");
  EXPECT_EQ(max().walkto, (TPoint{7, 6}));
}

// A facing of 22, or a non-integer one like 3.5, is logged and dropped while the target (2, 3) is
// still taken.
TEST_F(Movement, AFacingOutsideOneToFourIsRefusedButTheWalkGoesOn) {
  for (const char* statement : {"walkto(max;2;3;22)", "walkto(max;2;3;3.5)"}) {
    SCOPED_TRACE(statement);
    // Cleared for each statement, so the log check belongs to that statement alone.
    mv.konsole.liste.clear();
    max().lookto = 999;
    docommand(statement);
    EXPECT_EQ(max().walkto, (TPoint{2, 3}));
    EXPECT_EQ(max().lookto, 999) << "a facing the walking never reaches would hold the wait";
    EXPECT_TRUE(logged("is not 1..4"));
  }
}

// Each context maps to one wait counter and one character flag. After each statement all four
// counters and all four flags are checked, so exactly that pair is set and nothing else. With a
// null pair, every counter stays 0 and every flag false. The loop contexts outrank a cutscene, and
// a cutscene without incutscenescript still waits in waitcount.
TEST_F(Movement, AWalkWaitsInTheCounterOfItsContext) {
  struct Case {
    const char* context;
    std::function<void()> enter;
    int* counter;            // the counter that must hold -1, null = none
    bool Rroomchar::*flag;   // the flag that must be set, null = none
  };
  // Sets only incutscene and not incutscenescript, for the event queue running during a cutscene.
  const auto cutscene = [] { mv.cutmode.incutscene = true; };
  const Case cases[] = {
      {"event queue", [] {}, nullptr, nullptr},
      {"enter/exit queue", [] { mv.inenterexit = true; }, nullptr, nullptr},
      {"cutscene", [] { mv.cutmode.incutscene = mv.incutscenescript = true; },
       &mv.waitcount, &Rroomchar::dowait},
      {"event queue in a cutscene", cutscene, &mv.waitcount, &Rroomchar::dowait},
      {"text scene", [] { mv.textmode.intextscene = true; }, &mv.waitcount,
       &Rroomchar::dowait},
      {"loop1", [] { mv.inloop1 = true; }, &mv.waitloop1, &Rroomchar::dowait2},
      {"loop1 in a cutscene", [] { mv.cutmode.incutscene = mv.inloop1 = true; },
       &mv.waitloop1, &Rroomchar::dowait2},
      {"loop2", [] { mv.inloop2 = true; }, &mv.waitloop2, &Rroomchar::dowait3},
      {"main script", [] { mv.inmainscript = true; }, &mv.waitmainscript,
       &Rroomchar::dowait4},
  };
  for (const Case& c : cases) {
    for (const char* statement : {"walkto(max;9;9)", "runto(max;9;9)", "stepto(max;up)"}) {
      SCOPED_TRACE(std::string(c.context) + ": " + statement);
      // Reset before every context and statement pair, so counters and flags from the previous
      // statement cannot satisfy this one's checks.
      SetUp();
      c.enter();
      docommand(statement);
      int* counters[] = {&mv.waitcount, &mv.waitloop1, &mv.waitloop2, &mv.waitmainscript};
      for (int* counter : counters) EXPECT_EQ(*counter, counter == c.counter ? -1 : 0);
      bool Rroomchar::*flags[] = {&Rroomchar::dowait, &Rroomchar::dowait2, &Rroomchar::dowait3,
                                  &Rroomchar::dowait4};
      for (auto flag : flags) EXPECT_EQ(max().*flag, flag == c.flag);
    }
  }
}

// Inside a function, the wait goes to that function's slot: functionslots[3].warten becomes -1 and
// dowait5[3] is set. The cutscene flag is raised to show its counter is passed over. A text scene
// additionally holds waitcount.
TEST_F(Movement, AWalkFromAFunctionWaitsInItsSlot) {
  for (bool textscene : {false, true}) {
    SCOPED_TRACE(textscene);
    SetUp();
    mv.cutmode.incutscene = true;  // a function's line is never the cutscene's
    mv.textmode.intextscene = textscene;
    mv.infunction = true;
    mv.currentfunction = 3;
    docommand("walkto(max;9;9)");
    EXPECT_EQ(mv.functionslots[3].warten, -1);
    EXPECT_TRUE(max().dowait5[3]);
    EXPECT_FALSE(max().dowait5[4]);
    // A text scene holds the main queue as well.
    EXPECT_EQ(mv.waitcount, textscene ? -1 : 0);
    EXPECT_EQ(max().dowait, textscene);
  }
}

// dontwait is honoured in walkto's fourth or fifth field and in follow's third, even in a cutscene
// that would otherwise hold waitcount.
TEST_F(Movement, DontwaitInEitherOptionalFieldWaitsNothing) {
  mv.cutmode.incutscene = true;
  for (const char* statement :
       {"walkto(max;9;9;dontwait)", "walkto(max;9;9;2;dontwait)", "follow(max;anna;dontwait)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(mv.waitcount, 0);
    EXPECT_FALSE(max().dowait);
  }
  docommand("walkto(max;9;9;DontWait)");  // letters as written
  EXPECT_EQ(mv.waitcount, -1);
}

// Each refusal reason is covered: max is linked, anna is not moveable, the name is unknown, empty
// or "none", or slot 200, named "far" and moveable, was never placed. The cutscene is on so that
// any wrongly accepted walk would show as a waitcount of -1.
TEST_F(Movement, NamesAndStatesThatRefuseAWalk) {
  mv.cutmode.incutscene = true;
  max().islinked = true;
  anna().moveable = false;
  mv.roomchars[200].instance = "far";
  mv.roomchars[200].moveable = true;
  for (const char* statement :
       {"walkto(max;9;9)", "walkto(anna;9;9)", "walkto(nobody;9;9)", "walkto(;9;9)",
        "walkto(\"\"none\"\";9;9)", "walkto(far;9;9)", "stepto(max;up)", "stepto(anna;up)",
        "follow(max;bob)", "follow(anna;bob)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().walkto, (TPoint{5, 5}));
    EXPECT_EQ(anna().walkto, (TPoint{20, 5}));
    EXPECT_EQ(mv.roomchars[200].walkto, TPoint{});
    EXPECT_EQ(mv.waitcount, 0);
  }
}

// With no context character the first call resolves self to max. contextchar 2 turns self into
// anna. With contextchar -1 and focus "none", self finds no one, so max keeps (6, 5) instead of
// getting (1, 1).
TEST_F(Movement, SelfIsTheCellCharacterElseTheControlledOne) {
  docommand("walkto(self;+1;+0)");
  EXPECT_EQ(max().walkto, (TPoint{6, 5}));
  mv.contextchar = 2;
  docommand("walkto(self;+1;+0)");
  EXPECT_EQ(anna().walkto, (TPoint{21, 5}));
  mv.contextchar = -1;
  mv.focuschar = "\"none\"";
  docommand("walkto(self;1;1)");
  EXPECT_EQ(max().walkto, (TPoint{6, 5}));
}

// Down, up, right and left give facings 1, 2, 3 and 4. The direction word's case is ignored. Each
// step counts from max's unmoved cell (5, 5), not from the previous target.
TEST_F(Movement, SteptoWalksOneCellAndFacesThatWay) {
  const std::pair<const char*, std::pair<TPoint, int>> cases[] = {
      {"stepto(max;right)", {{6, 5}, 3}}, {"stepto(max;Left)", {{4, 5}, 4}},
      {"stepto(max;down)", {{5, 6}, 1}},  {"stepto(max;up)", {{5, 4}, 2}},
  };
  for (const auto& [statement, expected] : cases) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().walkto, expected.first);
    EXPECT_EQ(max().lookto, expected.second);
  }
  // An unknown word is logged and leaves the target from the preceding "up" step.
  docommand("stepto(max;sideways)");
  EXPECT_EQ(max().walkto, (TPoint{5, 4}));
  EXPECT_TRUE(logged("no direction sideways"));
}

// Anna stands in (20, 5). The first ring of candidate cells lies four columns to either side and
// two rows above or below, and the side nearer the follower is tried first. follow also stores a
// lookto statement naming the target in lookbackup. A character in the same room blocks a
// neighbouring candidate; one in another room does not.
TEST_F(Movement, FollowTakesTheNearestFreeCellBesideTheTarget) {
  struct Case {
    const char* name;
    int followerx;  // max's cell in row 5; anna stands in (20, 5)
    std::function<void()> arrange;
    TPoint walkto;
  };
  const Case cases[] = {
      {"from the left", 5, [] {}, {16, 5}},
      {"from the right", 30, [] {}, {24, 5}},
      {"left cell blocked", 5, [] { block(1, 16, 5); }, {20, 3}},
      {"first ring blocked", 5,
       [] {
         // The four cells of the first ring: four columns left and right, two rows up and down.
         for (auto [x, y] : {std::pair{16, 5}, {20, 3}, {24, 5}, {20, 7}}) block(1, x, y);
       },
       {15, 5}},
      {"a character beside the cell", 5, [] { place(3, "hall", 17, 5); }, {20, 3}},
      {"a character in another room", 5, [] { place(3, "yard", 17, 5); }, {16, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    place(1, "hall", c.followerx, 5);
    c.arrange();
    docommand("follow(max;anna)");
    EXPECT_EQ(max().walkto, c.walkto);
    EXPECT_EQ(max().lookbackup, "lookto (max ;anna)");
    EXPECT_EQ(max().lastwalkto, (TPoint{99, 99}));
  }
}

// Bob's blocked band covers the cells on anna's left, so max is sent to the cell above her, (30,
// 8).
TEST_F(Movement, FollowInADoubleResolutionRoomKeepsSixCellsAway) {
  place(1, "yard", 5, 10);
  place(2, "yard", 30, 10);
  place(3, "yard", 22, 11);  // blocks x 20..24 in rows 10..12
  docommand("follow(max;anna)");
  EXPECT_EQ(max().walkto, (TPoint{30, 8}));
}

// With every cell of the room blocked there is no target and no lookbackup, yet the cutscene still
// waits on max.
TEST_F(Movement, FollowWithNoFreeCellStaysButStillWaits) {
  mv.cutmode.incutscene = true;
  for (int x = 1; x <= 40; ++x)
    for (int y = 1; y <= 20; ++y) block(1, x, y);
  docommand("follow(max;anna)");
  EXPECT_EQ(max().walkto, (TPoint{5, 5}));
  EXPECT_EQ(max().lookbackup, "");
  EXPECT_EQ(mv.waitcount, -1);
  EXPECT_TRUE(max().dowait);
}

// From anna's (2, 2), the left candidate (-2, 2) and the upper one (2, 0) are off the map, which
// leaves (2 + 4, 2) = (6, 2).
TEST_F(Movement, FollowNeverAimsOffTheWalkMap) {
  place(2, "hall", 2, 2);  // left and above lie beyond the map's frame
  place(1, "hall", 1, 2);
  docommand("follow(max;anna)");
  EXPECT_EQ(max().walkto, (TPoint{6, 2}));
}

TEST_F(Movement, FollowIntoAnotherRoomDoesNothing) {
  mv.cutmode.incutscene = true;
  place(2, "yard", 10, 10);
  docommand("follow(max;anna)");
  EXPECT_EQ(max().walkto, (TPoint{5, 5}));
  EXPECT_EQ(mv.waitcount, 0);
}

// Facing is decided by comparing the distances across and down between max's position and the
// target's cell. The larger one wins, and a tie goes across. Every turn clears lookto to 999.
TEST_F(Movement, LooktoTurnsAtOnce) {
  struct Case {
    const char* statement;
    TPoint annacell;
    int direction;
  };
  // max stands in (5, 5), facing down.
  const Case cases[] = {
      {"lookto(max;2)", {20, 5}, 2},
      {"lookto(max;anna)", {9, 7}, 3},      // farther right than down
      {"lookto(max;anna)", {1, 7}, 4},
      {"lookto(max;anna)", {6, 9}, 1},
      {"lookto(max;anna)", {6, 1}, 2},
      {"lookto(max;anna)", {7, 7}, 3},      // as far across as down: across
      {"lookto(max;anna)", {5, 5}, 4},      // the cell against the unrounded position
      {"lookto(anna;self)", {9, 5}, 4},     // self: the controlled character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    max().startdirection = 1;
    anna().startdirection = 1;
    place(2, "hall", c.annacell.x, c.annacell.y);
    docommand(c.statement);
    // The statement's first name decides whose facing is checked.
    const Rroomchar& turned = std::string(c.statement).starts_with("lookto(max") ? max() : anna();
    EXPECT_EQ(turned.startdirection, c.direction);
    EXPECT_EQ(turned.lookto, 999);
  }
}

// Cases run in sequence without resetting startdirection, so each case starts from the facing the
// previous one left. Backups 17 and 0 pass through unchanged.
TEST_F(Movement, LooktoTurnsTheAnimationToReturnTo) {
  struct Case {
    int backup;
    const char* direction;
    int turned;
  };
  const Case cases[] = {{1, "2", 2}, {33, "3", 3}, {2, "4", 3}, {4, "2", 5},
                        {34, "4", 6}, {6, "1", 4}, {17, "2", 17}, {0, "2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backup);
    max().aktionbackup = c.backup;
    docommand(std::string("lookto(max;") + c.direction + ")");
    EXPECT_EQ(max().aktionbackup, c.turned);
  }
}

// A name that resolves to no one in the room is ignored without a log. A number outside 1..4 is
// refused and logged.
TEST_F(Movement, LooktoThatFindsNoOneDoesNothing) {
  place(2, "yard", 9, 5);
  mv.focuschar = "\"none\"";
  for (const char* statement :
       {"lookto(max;anna)", "lookto(max;self)", "lookto(max;nobody)", "lookto(max;)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().startdirection, 1);
  }
  EXPECT_TRUE(mv.konsole.liste.empty());
  for (const char* statement : {"lookto(max;5)", "lookto(max;0)", "lookto(max;12)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().startdirection, 1);
  }
  EXPECT_TRUE(logged("direction 12 is not 1..4"));
}

// The room name is lower-cased, and the position becomes the cell centre rounded: y = 9 × 12.5 −
// 6.25 = 106.25 gives 106. The facing given becomes both aktion and startdirection. Walk motion
// and saved state are cleared.
TEST_F(Movement, BeamtoPlacesTheCharacterInTheCellCentre) {
  max().aktion = 17;
  max().aktionbackup = 2;
  max().zustandspeicher[3] = 19;
  max().walkpixel = {5, 5};
  max().nextstep = {1, 0};
  max().lookto = 3;
  docommand("beamto(max;Yard;8;9;2)");
  EXPECT_EQ(max().iswhere, "yard");
  EXPECT_EQ(max().position, (TPoint2{94, 106}));  // 8 x 12.5 - 6.25 = 93.75
  EXPECT_EQ(max().walkto, (TPoint{8, 9}));
  EXPECT_EQ(max().lastpos, (TPoint{8, 9}));
  EXPECT_EQ(max().walkpixel, TPoint2{});
  EXPECT_EQ(max().nextstep, TPoint{});
  EXPECT_EQ(max().aktion, 2);
  EXPECT_EQ(max().aktionbackup, 0);
  EXPECT_EQ(max().zustandspeicher[3], 0);
  EXPECT_EQ(max().startdirection, 2);
  EXPECT_EQ(max().lookto, 999);
  EXPECT_EQ(max().lastwalkto, (TPoint{99, 99}));
  EXPECT_EQ(mv.waitcount, 1);
}

TEST_F(Movement, BeamtoCountsCellsFromThePresentRoomAndRoundsHalvesToEven) {
  // (5, 5) in the hall; +0/+1 gives (5, 6) in the hall's own cells.
  docommand("beamto(max;hall;+0;+1)");
  EXPECT_EQ(max().position, (TPoint2{112, 138}));  // 112.5 and 137.5
  EXPECT_EQ(max().startdirection, 1);
  EXPECT_EQ(max().lookto, 999);
}

// Bob is refused on anna's cell, directly beside her, beside his own cell, on a blocked cell and
// in an unknown room. Two columns off, one row below, or beside a ghost is accepted.
TEST_F(Movement, BeamtoNextToAStandingCharacterOrOntoABlockedCellDoesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* statement;
    bool beams;
  };
  const Case cases[] = {
      {"beside anna", [] {}, "beamto(bob;hall;21;5)", false},
      {"onto anna", [] {}, "beamto(bob;hall;20;5)", false},
      {"two cells from anna", [] {}, "beamto(bob;hall;22;5)", true},
      {"a row below anna", [] {}, "beamto(bob;hall;20;6)", true},
      {"beside a ghost",
       [] {
         mv.characters[2].ghost = true;
         anna().sourcenum = 2;
       },
       "beamto(bob;hall;21;5)", true},
      {"beside itself", [] {}, "beamto(bob;hall;+1;+0)", false},
      {"blocked cell", [] { block(1, 10, 10); }, "beamto(bob;hall;10;10)", false},
      {"no such room", [] {}, "beamto(bob;cellar;10;10)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange();
    docommand(c.statement);
    // Bob starts in (40, 40), so a changed target means the beam happened.
    EXPECT_EQ(bob().walkto != (TPoint{40, 40}), c.beams);
    EXPECT_EQ(mv.waitcount, c.beams ? 1 : 0);
  }
}

// Column 0, row 97 and column 193 each lie outside the 192 × 96 map. A bad direction still lets
// the beam happen but keeps facing 1.
TEST_F(Movement, BeamtoOffTheWalkMapOrWithABadDirectionIsRefused) {
  for (const char* statement : {"beamto(max;hall;0;5)", "beamto(max;hall;5;97)",
                                "beamto(max;hall;193;5)"}) {
    SCOPED_TRACE(statement);
    docommand(statement);
    EXPECT_EQ(max().walkto, (TPoint{5, 5}));
  }
  EXPECT_TRUE(logged("is not on the walk map"));
  docommand("beamto(max;hall;8;8;9)");
  EXPECT_EQ(max().walkto, (TPoint{8, 8}));
  EXPECT_EQ(max().startdirection, 1);
  EXPECT_TRUE(logged("direction 9 is not 1..4"));
}

}  // namespace
