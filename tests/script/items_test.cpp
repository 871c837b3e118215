// Giving and taking items, item states, the shown inventory and its scrolling,
// the link and give actions, the passing cursor and the interface switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

class Items : public ScriptTest {
 protected:
  // Copies entries 0 to Count()-1 of a TIntegerList into a vector, so EXPECT_EQ can compare it
  // with a braced list and print it when the check fails.
  static std::vector<int> counts(const TIntegerList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
    return out;
  }
  // True when any message from messages() contains part as a substring. It is used to check that a
  // refused statement was reported.
  static bool logged(const std::string& part) {
    for (const std::string& line : messages())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Looked up each time: a fresh game state replaces the tables.
  static Rroomchar& maxc() { return mv.roomchars[1]; }
  // Slot 3 holds bob. The context-character case reaches slot 2 directly through mv.roomchars.
  static Rroomchar& bobc() { return mv.roomchars[3]; }
};

// With counts shown, a repeated item raises the count of its one entry, and names match regardless
// of case: key and Key give {"key"} with count 2. A delete lowers the count and drops the entry at
// count 1. Without counts, each add is its own entry with count 1, and a delete removes one of
// them. Deleting an item not held, or adding for an unknown character, leaves the list as it was.
TEST_F(Items, AddAndDeleteWithAndWithoutCounts) {
  struct Case {
    bool countshown;
    std::vector<std::string> statements;
    StringList items;
    std::vector<int> counts;
  };
  const std::vector<Case> cases = {
      {false, {"additem(max;key)", "additem(max;key)"}, {"key", "key"}, {1, 1}},
      {true, {"additem(max;key)", "additem(max;Key)"}, {"key"}, {2}},
      {true, {"additem(max;key)", "additem(max;key)", "delitem(max;key)"}, {"key"}, {1}},
      {true, {"additem(max;key)", "delitem(max;key)"}, {}, {}},
      {false, {"additem(max;key)", "additem(max;key)", "delitem(max;key)"}, {"key"}, {1}},
      {false, {"additem(max;key)", "delitem(max;rope)"}, {"key"}, {1}},
      {false, {"additem(nobody;key)"}, {}, {}},
  };
  for (const Case& k : cases) {
    // Called again for each case so every case starts from empty inventories. The fixture has
    // already run SetUp once before the body.
    SetUp();
    mv.itemcountshown = k.countshown;
    for (const std::string& s : k.statements) docommand(s);
    SCOPED_TRACE(k.statements.back());
    EXPECT_EQ(maxc().inventory[1], k.items);
    EXPECT_EQ(counts(maxc().inventorycount[1]), k.counts);
  }
}

// delitem records the index of the removed entry in delitempos (key sat at index 1 of coin, key,
// map) and sets delitemtimer to 50. While delitempos is set, the next additem inserts at that
// index and then resets the position to -1 and the timer to 0. With -1, additem appends.
TEST_F(Items, AddTakesTheRemovedPlaceUntilTheTimerRunsOut) {
  for (const char* s : {"additem(max;coin)", "additem(max;key)", "additem(max;map)"}) docommand(s);
  docommand("delitem(max;key)");
  EXPECT_EQ(mv.delitempos, 1);
  EXPECT_EQ(mv.delitemtimer, 50);
  docommand("additem(max;keyring)");
  EXPECT_EQ(maxc().inventory[1], (StringList{"coin", "keyring", "map"}));
  EXPECT_EQ(mv.delitempos, -1);
  EXPECT_EQ(mv.delitemtimer, 0);

  docommand("delitem(max;coin)");
  mv.delitempos = -1;  // what the per-tick countdown does after 50 ticks
  docommand("additem(max;coin)");
  EXPECT_EQ(maxc().inventory[1], (StringList{"keyring", "map", "coin"}));

  // A remembered place beyond the list's end appends.
  mv.delitempos = 7;
  docommand("additem(max;rope)");
  EXPECT_EQ(maxc().inventory[1].back(), "rope");
  // The count list grows with the names: keyring, map, coin and rope give four counts.
  EXPECT_EQ(maxc().inventorycount[1].Count(), 4);
}

// The first argument picks the owner. "off" and "none" use the character-less mv.inventories,
// chosen by the third argument. A named character uses its own inventory by number: 9 and 0 both
// land in inventory 1, and 1+4 is evaluated to 5. "self" uses the context character's entry. The
// item word givelink stands for mv.givelinkitem, stored lowercase like every name here.
TEST_F(Items, CharacterAndInventoryChoice) {
  mv.focuschar = "bob";
  mv.contextchar = 2;  // anna's cell script runs
  const std::vector<std::pair<std::string, StringList*>> cases = {
      {"additem(off;map;3)", &mv.inventories[3]},
      {"additem(none;map;2)", &mv.inventories[2]},
      {"additem(bob;map;9)", &bobc().inventory[1]},
      {"additem(bob;map;0)", &bobc().inventory[2 - 1]},
      {"additem(bob;map;1+4)", &bobc().inventory[5]},
      {"additem(self;map;2)", &mv.roomchars[2].inventory[2]},
      {"additem(max;givelink)", &maxc().inventory[1]},
  };
  mv.givelinkitem = "Map";
  for (const auto& [statement, list] : cases) {
    // Cleared before each statement because the 9 and 0 cases both target bob's inventory 1 and
    // would otherwise pile up.
    list->clear();
    docommand(statement);
    EXPECT_EQ(*list, StringList{"map"}) << statement;
  }
  // With no context character, self falls back to the focus character bob, and the lamp goes to
  // the end of his first inventory.
  mv.contextchar = -1;
  docommand("additem(self;lamp)");
  EXPECT_EQ(bobc().inventory[1].back(), "lamp");
  // The quoted word none as the focus name selects the character-less inventories, here inventory
  // 4.
  mv.focuschar = "\"none\"";
  docommand("additem(self;lamp;4)");
  EXPECT_EQ(mv.inventories[4], StringList{"lamp"});
}

TEST_F(Items, DeleteResetsTheFirstShownPosition) {
  maxc().inventory[1] = {"a", "b", "c"};
  // SetCount(0) empties the counts before three 1s are added, so there is one count per item.
  maxc().inventorycount[1].SetCount(0);
  for (int i = 0; i < 3; ++i) maxc().inventorycount[1].Add(1);
  maxc().inventory_pos[1] = 3;
  docommand("delitem(max;a)");
  EXPECT_EQ(maxc().inventory_pos[1], 1);

  mv.inventories[2] = {"a", "b"};
  mv.inventorycounts[2].Add(1);  // one count short: filled before use
  mv.inventoryscroll[2] = 2;
  docommand("delitem(none;x;2)");
  // A delete that finds nothing leaves the scroll position alone. A real delete resets it to 1 and
  // removes the name together with its count.
  EXPECT_EQ(mv.inventoryscroll[2], 2);  // nothing removed
  docommand("delitem(none;b;2)");
  EXPECT_EQ(mv.inventoryscroll[2], 1);
  EXPECT_EQ(mv.inventories[2], StringList{"a"});
  EXPECT_EQ(mv.inventorycounts[2].Count(), 1);
}

// showinv and showinventory take 1 to 5, including expressions. Out-of-range or non-numeric
// arguments keep the previous number and log "not 1..5". In the scroll cases, which use inventory
// 2 because showinventory(1+1) chose it, a list of four gives these results: inv_up stops at 1 (2
// up 3 gives 1), a downward step is refused when it would pass the length (2 down 3 stays 2, 2
// down 2 gives 4), and a negative step changes nothing.
TEST_F(Items, ShowAndScrollTheInventory) {
  docommand("showinv(3)");
  EXPECT_EQ(mv.inventorynum, 3);
  docommand("showinventory(1+1)");
  EXPECT_EQ(mv.inventorynum, 2);
  for (const char* bad : {"showinv(6)", "showinv(0)", "showinv(x)"}) {
    docommand(bad);
    EXPECT_EQ(mv.inventorynum, 2) << bad;
  }
  EXPECT_TRUE(logged("not 1..5"));

  struct Case {
    const char* statement;
    int from, length, to;
  };
  const std::vector<Case> cases = {
      {"inv_up(3)", 2, 4, 1}, {"inv_up(1)", 3, 4, 2},   {"inv_down(3)", 2, 4, 2},
      {"inv_down(2)", 2, 4, 4}, {"inv_down(-5)", 2, 4, 2},
  };
  for (const Case& k : cases) {
    // The character-less inventory when no one has the focus, else bob's.
    mv.focuschar = "\"none\"";
    mv.inventories[2] = StringList(k.length, "x");
    mv.inventoryscroll[2] = static_cast<Word>(k.from);
    docommand(k.statement);
    EXPECT_EQ(mv.inventoryscroll[2], k.to) << k.statement;
    mv.focuschar = "bob";
    bobc().inventory[2] = StringList(k.length, "x");
    bobc().inventory_pos[2] = k.from;
    docommand(k.statement);
    EXPECT_EQ(bobc().inventory_pos[2], k.to) << k.statement;
  }
  mv.inventorynum = 9;  // from a damaged save
  docommand("inv_up(1)");
  // The scroll names the bad inventory number in its log message.
  EXPECT_TRUE(logged("inventory 9"));
}

// The name lookup ignores case: lamp finds Lamp. State 0 keeps the current state 3, puts 2 first
// in the queue, clears the other queue slots and the animation positions, and sets doscriptline.
// In the second statement, 2*2 gives state 4, the empty field becomes 0, and 258 is stored as 258
// mod 256 = 2. State 11 changes nothing, and an unknown name is logged.
TEST_F(Items, SetItemResetsAndQueuesStates) {
  RItem& lamp = mv.gameitems[4];
  lamp.name = "Lamp";
  lamp.zustand = 3;
  lamp.zustand_speicher[5] = 9;
  lamp.ani_pos[2] = 7;
  docommand("setitem(lamp;0;2)");
  EXPECT_EQ(lamp.zustand, 3);
  EXPECT_EQ(lamp.zustand_speicher[1], 2);
  EXPECT_EQ(lamp.zustand_speicher[5], 0);
  EXPECT_EQ(lamp.ani_pos[2], 1);
  EXPECT_TRUE(lamp.doscriptline);

  docommand("setitem(lamp;2*2;;5;258)");
  EXPECT_EQ(lamp.zustand, 4);
  EXPECT_EQ(lamp.zustand_speicher[1], 0);
  EXPECT_EQ(lamp.zustand_speicher[2], 5);
  EXPECT_EQ(lamp.zustand_speicher[3], 2);  // cut to 8 bits

  docommand("setitem(lamp;11)");
  EXPECT_EQ(lamp.zustand, 4);
  EXPECT_EQ(lamp.zustand_speicher[2], 5);
  docommand("setitem(candle;2)");
  EXPECT_TRUE(logged("no item candle"));
}

TEST_F(Items, PickUpByFacingDirection) {
  // Only frame 15's first image and frame 16's second image are filled, for character type 1,
  // which max uses through sourcenum.
  mv.characters[1].frame[15][1].image1 = "bend_front";
  mv.characters[1].frame[16][1].image2 = "bend_side";
  maxc().sourcenum = 1;
  struct Case {
    int direction;
    int aktion;
  };
  // Direction 1 gives action 15, directions 3 and 4 give 16, and direction 2 leaves 5. Whenever
  // the action changes, the old action 5 is kept in aktionbackup.
  for (const Case& k : std::vector<Case>{{1, 15}, {2, 5}, {3, 16}, {4, 16}}) {
    maxc().startdirection = static_cast<Byte>(k.direction);
    maxc().aktion = 5;
    docommand("pickup(max)");
    EXPECT_EQ(maxc().aktion, k.aktion) << k.direction;
    if (k.aktion != 5) {
      EXPECT_EQ(maxc().aktionbackup, 5);
    }
  }
  bobc().startdirection = 1;  // a type without the animation
  bobc().aktion = 5;
  docommand("pickup(bob)");
  EXPECT_EQ(bobc().aktion, 5);
}

// link lowercases the item, takes the index from the digits after "ite" in lastclicktarget, and
// builds the text from the localized word of the command matching lastcommand, then the hover
// text, then linkword, giving "Benutze Lamp mit ". givelink sets linkitem to give and takes the
// name of gameitems[clickeditem]. With coinpopup set, the index comes from cointarget, and
// giveword replaces linkword.
TEST_F(Items, LinkAndGiveLinkPrepareTheAction) {
  mv.commandlist[2][1] = "use";
  mv.commandlist[2][2] = "Benutze";
  mv.lastcommand = "use";
  mv.lasthovertext = " Lamp";
  mv.linkword = "mit";
  mv.giveword = "an";
  mv.lastclicktarget = "ite12";
  docommand("link(Lamp)");
  EXPECT_EQ(mv.currentcommand, "link");
  EXPECT_EQ(mv.linkitem, "lamp");
  EXPECT_EQ(mv.linkitemindex, 12);
  EXPECT_EQ(mv.linkactiontext, "Benutze Lamp mit ");

  mv.coinpopup = true;
  mv.cointarget = "ite30";
  mv.gameitems[7].name = "Key";
  mv.clickeditem = 7;
  docommand("givelink");
  EXPECT_EQ(mv.currentcommand, "givelink");
  EXPECT_EQ(mv.linkitem, "give");
  EXPECT_EQ(mv.givelinkitem, "Key");
  EXPECT_EQ(mv.linkitemindex, 30);
  EXPECT_EQ(mv.linkactiontext, "Benutze Lamp an ");

  // No matching command keeps the text; an index beyond the items is refused.
  mv.lastcommand = "look";
  mv.cointarget = "ite5000";
  mv.clickeditem = 0;
  docommand("givelink");
  EXPECT_EQ(mv.linkitemindex, 30);
  EXPECT_EQ(mv.linkactiontext, "Benutze Lamp an ");
  EXPECT_EQ(mv.givelinkitem, "");

  mv.currentcommand.clear();
  docommand("linkchar(max;bob)");
  EXPECT_EQ(mv.currentcommand, "");
}

// instmouse(2) is taken when the cursor is intelligent and no right click is pending, or when it
// is not intelligent, donothing is set and rightclick is 2. Otherwise it stays 0, and 9 and 0 are
// refused. When taken, command 3 becomes current with its first word, take, and resetverb is
// cleared.
TEST_F(Items, PassingCursor) {
  mv.commandlist[3][1] = "take";
  mv.mousestate.commands[3] = 5;
  struct Case {
    const char* statement;
    bool intelligent, donothing;
    int rightclick;
    int instmouse;
  };
  const std::vector<Case> cases = {
      {"instmouse(2)", true, false, 0, 2}, {"instmouse(2)", false, true, 2, 2},
      {"instmouse(2)", true, false, 2, 0}, {"instmouse(2)", false, false, 0, 0},
      {"instmouse(9)", true, false, 0, 0}, {"instmouse(0)", true, false, 0, 0},
  };
  for (const Case& k : cases) {
    mv.mousestate.instmouse = 0;
    mv.mousestate.intelligent = k.intelligent;
    mv.mousestate.donothing = k.donothing;
    mv.mousestate.rightclick = k.rightclick;
    mv.currentcommand.clear();
    mv.resetverb = true;
    docommand(k.statement);
    EXPECT_EQ(mv.mousestate.instmouse, k.instmouse) << k.statement;
    if (k.instmouse) {
      EXPECT_EQ(mv.mousestate.currentbefehl, 3);
      EXPECT_EQ(mv.currentcommand, "take");
      EXPECT_FALSE(mv.resetverb);
    }
  }
  // A pending command stays.
  mv.currentcommand = "link";
  docommand("instmouse(1)");
  EXPECT_EQ(mv.mousestate.instmouse, 1);
  EXPECT_EQ(mv.currentcommand, "link");
}

// Each command reads its own words. enablemenu(no) turns the menu on, showmouse(1) and
// autotaskbar(yes) give false, and taskbar(1) gives true. taskbar sets both taskbarshown and
// actionlineshown. enablemouse sets mouseshown and mousedisabled to opposite values.
TEST_F(Items, InterfaceSwitches) {
  struct Case {
    const char* statement;
    bool* flag;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"enablemenu(false)", &mv.menuenabled, false}, {"enablemenu(no)", &mv.menuenabled, true},
      {"showmouse(TRUE)", &mv.mouseshown, true},     {"showmouse(1)", &mv.mouseshown, false},
      {"autotaskbar(true)", &mv.taskbarauto, true},  {"autotaskbar(yes)", &mv.taskbarauto, false},
      {"taskbar(1)", &mv.taskbarshown, true},        {"taskbar(false)", &mv.taskbarshown, false},
      {"taskbar(true)", &mv.actionlineshown, true},  {"taskbar(false)", &mv.actionlineshown, false},
      {"enablemouse(true)", &mv.mouseshown, true},   {"enablemouse(off)", &mv.mousedisabled, true},
      {"enablemouse(off)", &mv.mouseshown, false},   {"enablemouse(true)", &mv.mousedisabled, false},
  };
  // Preset to the opposite of the expected value, so a statement that leaves the flag untouched
  // fails the check.
  for (const Case& k : cases) {
    *k.flag = !k.expected;
    docommand(k.statement);
    EXPECT_EQ(*k.flag, k.expected) << k.statement;
  }
}

// taskbarout ends true only when the bar is shown and no subroom is open, and, in these cases,
// only where taskbartop and taskbarauto agree.
TEST_F(Items, PopUpTaskBar) {
  struct Case {
    bool shown, out, subroom, top, autohide, expected;
  };
  const std::vector<Case> cases = {
      {true, false, false, false, false, true}, {true, false, false, true, true, true},
      {true, false, false, true, false, false}, {true, false, false, false, true, false},
      {false, false, false, false, false, false}, {true, false, true, false, false, false},
  };
  for (const Case& k : cases) {
    mv.taskbarshown = k.shown;
    mv.taskbarout = k.out;
    mv.subroomopen = k.subroom;
    mv.taskbartop = k.top;
    mv.taskbarauto = k.autohide;
    docommand("popuptaskbar");
    EXPECT_EQ(mv.taskbarout, k.expected);
  }
}

}  // namespace
