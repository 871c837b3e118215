// Every condition keyword, each also with "ifnot", and the inputs that the key
// and wheel conditions consume.
#include "script/conditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gamedata/mainvars.h"
#include "scriptfixture.h"

using namespace qv;
using namespace qv::testing;

namespace {

// Fixture for every condition test; the negation test calls SetUp and TearDown itself once per
// case, so each case starts from fresh state.
class Conditions : public ScriptTest {
 protected:
  void TearDown() override {
    ScriptTest::TearDown();
  }
};

// Puts an object into a room's slot and raises the room's maxobj to at least that slot, since
// objects above maxobj are not searched (one case lowers it to 0 to hide the object).
void placeobject(int room, int slot, const char* instance, float x, float y, int state) {
  Rroomobj& o = mv.rooms[room].objekt[slot];
  o.instance = instance;
  o.position = {x, y};
  o.zustand = state;
  mv.rooms[room].maxobj = std::max(mv.rooms[room].maxobj, slot);
}

// Sets the whole and decimal values alike, so the condition sees the same number whichever it
// reads.
void numbervar(int slot, const char* name, int value) {
  mv.gameints[slot].name = name;
  mv.gameints[slot].wert = value;
  mv.gameints[slot].kommawert = value;
}

// The isstring flag marks the slot as text, which if_string compares against.
void stringvar(int slot, const char* name, const char* text) {
  mv.gameints[slot].name = name;
  mv.gameints[slot].isstring = true;
  mv.gameints[slot].text = text;
}

// One condition test: setup runs on fresh state, and holds is the expected result of the "if_"
// form.
struct CondCase {
  const char* statement;  // an "if_" statement; its "ifnot_" form must give the opposite
  std::function<void()> setup;
  bool holds;
};

const CondCase condcases[] = {
    {"if_room(HALL)", [] {}, true},
    {"if_room(yard)", [] {}, false},
    {"if_room(hall)", [] { mv.currentroom = -1; }, false},
    {"if_touch(true)", [] { test::currenttesthost().ontouchcapabilities = [] { return 0x3u; }; }, true},
    {"if_touch(true)", [] { test::currenttesthost().ontouchcapabilities = [] { return 0x5u; }; }, false},
    {"if_touch(false)", [] {}, true},
    {"if_ischar(anna)", [] { mv.contextchar = 2; }, true},
    {"if_ischar(anna)", [] { mv.contextchar = 1; }, false},
    {"if_ischar(anna)", [] {}, false},
    {"if_mousewheel(up)", [] { mv.mousestate.wheelisup = 10; }, true},
    {"if_mousewheel(down)", [] { mv.mousestate.wheelisup = 10; }, false},
    {"if_keypressed(space)", [] { mv.keystate[32].held = 1; }, true},
    {"if_keypressed(pageup)", [] { mv.keystate[33].held = 1; }, false},
    {"if_keydown(a)", [] { mv.keystate[65].down = 1; }, true},
    {"if_keydown(f10)", [] { mv.keystate[121].down = 1; }, true},
    {"if_keydown(a)", [] { mv.keystate[65].held = 1; }, false},
    {"if_hasitem(self;key)",
     [] {
       // With focuschar "max", self resolves to roomchars[1]; the stored "Key" still matches
       // "key", so item names compare without case.
       mv.focuschar = "max";
       mv.roomchars[1].inventory[3] = {"rope", "Key"};
     },
     true},
    {"if_hasitem(self;key)", [] { mv.inventories[2] = {"key"}; }, true},  // no character controlled
    {"if_hasitem(off;key)", [] { mv.roomchars[1].inventory[1] = {"key"}; }, false},
    {"if_hasitem(nobody;key)", [] {}, false},
    {"if_xobj(tree;<100)", [] { placeobject(2, 4, "tree", 99.5f, 10, 1); }, true},
    {"if_xobj(tree;<100)", [] { placeobject(2, 4, "tree", 100, 10, 1); }, false},
    {"if_yobj(tree;>10)", [] { placeobject(1, 1, "tree", 0, 10.5f, 1); }, true},
    {"if_obj(tree;3)", [] { placeobject(1, 1, "tree", 0, 0, 3); }, true},
    {"if_obj(tree;3)",
     [] {
       // Only the room-2 object has state 3, and the condition still holds, so every room is
       // searched.
       placeobject(1, 1, "tree", 0, 0, 1);
       placeobject(2, 1, "tree", 0, 0, 3);  // any room will do
     },
     true},
    {"if_obj(tree;3)", [] { placeobject(1, 1, "tree", 0, 0, 3); mv.rooms[1].maxobj = 0; }, false},
    {"if_string(name;HELLO)", [] { stringvar(5, "name", "Hello"); }, true},
    {"if_string([which];hello)",
     [] {
       // The value of which ("name") is the name looked up, and it is found even in slot 3000.
       stringvar(1, "which", "name");
       stringvar(3000, "name", "hello");
     },
     true},
    {"if_string([which];hello)",
     [] {
       stringvar(1, "which", "NAME");  // names are looked up in lower case
       stringvar(2, "name", "hello");
     },
     true},
    {"if_bool([which];true)",
     [] {
       // The indirect name "Door" is lowered to "door" before the boolean is looked up.
       stringvar(1, "which", "Door");
       mv.gamebools[2] = {"door", true};
     },
     true},
    {"if_string(currentroom;hall)", [] {}, true},
    {"if_string(name;)", [] {}, true},
    {"if_num(score;>3)", [] { numbervar(9, "score", 4); }, true},
    {"if_num(score;>3)", [] { numbervar(9, "score", 3); }, false},
    {"if_num(score;<3)", [] { numbervar(9, "score", 2); }, true},
    {"if_num(score;3)", [] { numbervar(3000, "score", 3); }, true},
    {"if_num(score;[limit]-1)",
     [] {
       // The compared number is limit's value less one, 5 - 1 = 4, which equals score.
       numbervar(1, "score", 4);
       numbervar(2, "limit", 5);
     },
     true},
    {"if_num(mousex;12)", [] { mv.mousexy = {12, 0}; }, true},
    {"if_charin(self;yard)",
     [] {
       // self means the focused character, so max's iswhere is the one checked.
       mv.focuschar = "max";
       mv.roomchars[1].iswhere = "yard";
     },
     true},
    {"if_charin(anna;yard)", [] { mv.roomchars[2].iswhere = "hall"; }, false},
    {"if_focus(none)", [] {}, true},
    {"if_focus(Max)", [] { mv.focuschar = "max"; }, true},
    {"if_textscene(self;1;2;1)",
     [] {
       // self stands for the scene named in textmode, so it resolves to cutscene slot 8, whose row
       // [1][2] is set.
       mv.cutscenes[8].name = "talk";
       mv.textmode.name_of_scene = "talk";
       mv.textmode.rows[8][1][2] = 1;
     },
     true},
    {"if_textscene(talk;1;2;true)",
     [] {
       // A truth word works as the value: true matches the stored 1.
       mv.cutscenes[8].name = "talk";
       mv.textmode.rows[8][1][2] = 1;
     },
     true},
    {"if_textscene(talk;1;2;false)", [] { mv.cutscenes[8].name = "talk"; }, false},  // not yet set
    {"if_textscene(talk;12;2;0)", [] { mv.cutscenes[8].name = "talk"; }, false},
    {"if_textscene(nothing;1;2;0)", [] {}, false},
    {"if_givelink(key)", [] { mv.givelinkitem = "Key"; }, true},
    {"if_link([empty])", [] {}, true},
    {"if_link(any)", [] { mv.linkitem = "key"; }, true},
    {"if_link([any])", [] {}, false},
    {"if_link(key)", [] { mv.linkitem = "key"; }, true},
    {"if_bool(door;true)", [] { mv.gamebools[4] = {"door", true}; }, true},
    {"if_bool(door;0)", [] { mv.gamebools[4] = {"door", true}; }, false},
    {"if_item(lamp;>1)",
     [] {
       // itemcount bounds the item search; state 2 is above 1.
       mv.itemcount = 2;
       mv.gameitems[2].name = "lamp";
       mv.gameitems[2].zustand = 2;
     },
     true},
    {"if_item(lamp;2)", [] { mv.gameitems[2] = {}; mv.gameitems[2].name = "lamp"; }, false},
    {"if_command(open)", [] { mv.currentcommand = "open"; }, true},
};

// Each case runs twice from fresh state, because some conditions consume input (a key down is seen
// once) and would spoil the second run.
TEST_F(Conditions, EachKeywordAndItsNegation) {
  for (const CondCase& c : condcases) {
    const std::string statement = c.statement;
    SetUp();
    c.setup();
    EXPECT_EQ(evaluatecondition(statement), c.holds ? Condition::holds : Condition::fails)
        << statement;
    SetUp();
    c.setup();
    // The "if" prefix is swapped, e.g. "if_room(HALL)" becomes "ifnot_room(HALL)".
    const std::string negated = "ifnot" + statement.substr(2);
    EXPECT_EQ(evaluatecondition(negated), c.holds ? Condition::fails : Condition::holds)
        << negated;
    // Clears the case's state before the next one; the framework's own TearDown still runs once
    // after the loop.
    TearDown();
  }
}

// Near misses such as "iff_room", "if(x)" and the unknown "ifnot_foo" give none, not a failing
// condition.
TEST_F(Conditions, OtherStatementsAreNoCondition) {
  for (const char* s : {"setnum(x;1)", "if(x)", "ifnot_foo(x)", "iff_room(hall)", "timer(1)"})
    EXPECT_EQ(evaluatecondition(s), Condition::none) << s;
}

// if_keydown consumes the press by setting lifetime to -1, so a second check fails, while
// if_keypressed only reads the held state and holds every time.
TEST_F(Conditions, KeyAndWheelInputIsSeenOnce) {
  mv.keystate[32] = {1, 1, 10};
  EXPECT_EQ(evaluatecondition("if_keydown(space)"), Condition::holds);
  EXPECT_EQ(mv.keystate[32].lifetime, -1);
  EXPECT_EQ(evaluatecondition("if_keydown(space)"), Condition::fails);
  EXPECT_EQ(evaluatecondition("if_keypressed(space)"), Condition::holds);
  EXPECT_EQ(evaluatecondition("if_keypressed(space)"), Condition::holds);

  // The wheel is consumed the same way, and the direction word is matched without case.
  mv.mousestate.wheelisdown = 10;
  EXPECT_EQ(evaluatecondition("if_mousewheel(DOWN)"), Condition::holds);
  EXPECT_EQ(evaluatecondition("if_mousewheel(down)"), Condition::fails);
}

// An unknown boolean takes the first free slot (slot 2, as lamp holds slot 1) as false; asking
// again finds it there and adds nothing to slot 3.
TEST_F(Conditions, UnknownBooleanIsCreatedFalse) {
  mv.gamebools[1].name = "lamp";
  EXPECT_EQ(evaluatecondition("if_bool(door;false)"), Condition::holds);
  EXPECT_EQ(mv.gamebools[2].name, "door");
  EXPECT_FALSE(mv.gamebools[2].checked);
  EXPECT_EQ(evaluatecondition("if_bool(door;true)"), Condition::fails);
  EXPECT_EQ(mv.gamebools[3].name, "");

  // With all maxgamebools slots named, the new boolean cannot be made, and even the check for
  // false fails.
  for (int i = 1; i <= maxgamebools; ++i) mv.gamebools[i].name = "b" + std::to_string(i);
  EXPECT_EQ(evaluatecondition("if_bool(new;false)"), Condition::fails);  // no room for it
}

// An unset variable reads as 0, and its warning is emitted once although it is used twice.
TEST_F(Conditions, UnsetNumberIsZeroAndWarnedOnce) {
  EXPECT_EQ(evaluatecondition("if_num(x;0)"), Condition::holds);
  EXPECT_EQ(evaluatecondition("if_num(x;>0)"), Condition::fails);
  const std::vector<std::string> expected = {
      "Warning : Variable x was used with if_num before being set with setnum!"};
  EXPECT_EQ(messages(), expected);
}

// recentnums entries pair a name with a slot; an entry pointing at a slot that lacks that name is
// passed over and the variable is found by search, so the result is unchanged.
TEST_F(Conditions, CachedVariableIsTrustedOnlyWhileItsSlotHasTheName) {
  numbervar(7, "score", 5);
  mv.recentnums[1] = {"score", 7};
  EXPECT_EQ(evaluatecondition("if_num(score;5)"), Condition::holds);
  mv.recentnums[1] = {"score", 0};  // a stale or broken entry
  EXPECT_EQ(evaluatecondition("if_num(score;5)"), Condition::holds);
}

// A number that does not parse fails both the "if_" and "ifnot_" forms, rather than inverting, and
// leaves exactly one message beginning with byte '\xA6'.
TEST_F(Conditions, BadNumberFailsWithAMessage) {
  numbervar(1, "score", 4);
  for (const char* s : {"if_num(score;abc)", "ifnot_num(score;abc)", "if_textscene(x;a;1;1)"}) {
    // The scene "x" must exist, so that the textscene case reaches its bad row number "a".
    mv.cutscenes[3].name = "x";
    // Emptied for each statement so that the message count covers that statement alone.
    mv.konsole.liste.clear();
    EXPECT_EQ(evaluatecondition(s), Condition::fails) << s;
    ASSERT_EQ(messages().size(), 1u) << s;
    EXPECT_EQ(messages()[0][0], '\xA6') << s;
  }
}

// keycode takes only upper-case names ("a" gives -1), although the conditions above accept lower
// case; STRG is another name for CTRL, and F11, PAGEUP, "AB" and the empty name give -1.
TEST_F(Conditions, KeyNames) {
  const std::pair<const char*, int> keys[] = {
      {"0", 48},     {"9", 57},    {"A", 65},     {"Z", 90},        {"ESC", 27},
      {"SPACE", 32}, {"UP", 38},   {"DOWN", 40},  {"RIGHT", 39},    {"LEFT", 37},
      {"ENTER", 13}, {"CTRL", 17}, {"STRG", 17},  {"ALT", 18},      {"SHIFT", 16},
      {"BACKSPACE", 8}, {"F1", 112}, {"F9", 120}, {"F10", 121},     {"F11", -1},
      {"PAGEUP", -1}, {"a", -1},   {"", -1},      {"AB", -1},
  };
  for (const auto& [name, code] : keys) EXPECT_EQ(keycode(name), code) << name;
}

}  // namespace
