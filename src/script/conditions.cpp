// The condition keywords, tested in their fixed order on the lower-cased
// statement. Conditions only read the game state, except that they consume key
// presses and wheel notches, create booleans on first use and warn once about
// number variables used before being set.
#include "script/conditions.h"

#include <array>
#include <exception>
#include <string>
#include <utility>

#include "gamedata/codepage.h"
#include "gamedata/expressions.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/variableslots.h"

namespace qv {

namespace {

// The argument of a lower-cased condition statement.
struct Args {
  // arg is the bracket argument of the already lower-cased statement, so every field reads in
  // lower case.
  std::string arg;
  std::string field(int n) const { return getfield(arg, n); }
  // Field n expanded and lower-cased.
  std::string name(int n) const { return lowercase(expandvars(field(n), false)); }
};

std::string uppercase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool istrue(std::string_view v) { return v == "true" || v == "1"; }
bool isfalse(std::string_view v) { return v == "false" || v == "0"; }

// A quantity against a calcexpr value: "<n", ">n" or n.
bool compares(double quantity, std::string_view value) {
  // "<4" holds for 3.5, ">4" holds for 5, and a bare "3" needs exact equality, so 3.5 against "3"
  // fails.
  if (value.starts_with('<')) return quantity < strtoint(value.substr(1));
  if (value.starts_with('>')) return quantity > strtoint(value.substr(1));
  return quantity == strtoint(value);
}

// The value text of a built-in variable as a number ("~" is expandvars' minus).
double builtinnumber(std::string text) {
  // "~12" becomes "-12" and reads as -12.0.
  if (text.starts_with('~')) text[0] = '-';
  return strtoreal(text);
}

// Every named room 1..roomcount: its first placed object with that instance.
template <class Test>
bool anyroomobject(std::string_view instance, Test test) {
  // Rooms are capped at min(roomcount, maxrooms), and objects at min(maxobj, maxroomobjs). In each
  // room only the first object with the instance is tested; the break skips any later duplicates
  // in that room.
  if (instance.empty()) return false;
  const int rooms = std::min(mv.roomcount, maxrooms);
  for (int r = 1; r <= rooms; ++r) {
    const Rroom& room = std::as_const(mv.rooms)[r];
    if (room.name.empty()) continue;
    const auto& objects = room.objekt.get();
    const int last = std::min(room.maxobj, maxroomobjs);
    for (int o = 1; o <= last; ++o) {
      if (objects[o].instance != instance) continue;
      if (test(objects[o])) return true;
      break;
    }
  }
  return false;
}

// The variable name of if_string and if_num: the plain name without its
// surrounding brackets, and the name it is looked up under (expanded).
struct VarName {
  std::string plain;
  std::string lookup;
};

VarName varname(const Args& a) {
  VarName v;
  v.plain = a.field(1);
  // The commands store names in lower case, also a name taken from a variable.
  v.lookup = lowercase(expandvars(v.plain, false));
  // "[score]" keeps lookup as the expanded text, while plain becomes "score" for the built-in name
  // checks.
  if (v.plain.size() >= 2 && v.plain.front() == '[' && endswithchar(v.plain, ']'))
    v.plain = v.plain.substr(1, v.plain.size() - 2);
  return v;
}

bool inventoryhas(const Arr<StringList, 1, 5>& lists, std::string_view item) {
  for (const StringList& list : lists)
    if (listindex(list, item) >= 0) return true;
  return false;
}

bool ifroom(const Args& a) {
  // An invalid current room index tests false instead of indexing out of range.
  if (!mv.rooms.valid(mv.currentroom)) return false;
  return mv.rooms[mv.currentroom].name == a.name(1);
}

bool iftouch(const Args& a) {
  const unsigned caps = host().touchcapabilities();
  // Either of the two capability bits tested counts as touch; a field other than true or false
  // always fails.
  const bool touch = (caps & 0x2u) != 0 || (caps & 0x8u) != 0;
  const std::string want = a.field(1);
  if (want == "true") return touch;
  if (want == "false") return !touch;
  return false;
}

bool ifischar(const Args& a) {
  const std::string who = a.name(1);
  // contextchar is checked against 1..127 before roomchars is indexed.
  if (who.empty() || mv.contextchar < 1 || mv.contextchar > 127) return false;
  return mv.roomchars[mv.contextchar].instance == who;
}

bool ifmousewheel(const Args& a) {
  const std::string way = uppercase(a.field(1));
  int* counter = nullptr;
  if (way == "DOWN") counter = &mv.mousestate.wheelisdown;
  if (way == "UP") counter = &mv.mousestate.wheelisup;
  // Only DOWN or UP select a counter; other text, or no pending notch, fails.
  if (counter == nullptr || *counter <= 0) return false;
  *counter = 0;
  return true;
}

// The name is expanded, then upper-cased, to match keycode's table.
int keyof(const Args& a) { return keycode(uppercase(expandvars(a.field(1), false))); }

bool ifkeypressed(const Args& a) {
  const int key = keyof(a);
  return key >= 0 && mv.keystate[key].held != 0;
}

bool ifkeydown(const Args& a) {
  const int key = keyof(a);
  if (key < 0 || mv.keystate[key].down == 0) return false;
  // The press is consumed: down is cleared and lifetime set to -1, so only one if_keydown sees
  // each press.
  mv.keystate[key].down = 0;
  mv.keystate[key].lifetime = -1;
  return true;
}

bool ifhasitem(const Args& a) {
  std::string owner = a.name(1);
  const std::string item = a.name(2);
  // "self" stands for the focus character.
  if (owner == "self") owner = mv.focuschar;
  // "off" or the quoted none test the shared inventories, all five lists.
  if (owner == "off" || owner == "\"none\"") return inventoryhas(mv.inventories, item);
  const int c = roomcharslot(owner);
  return c > 0 && inventoryhas(mv.roomchars[c].inventory, item);
}

bool ifyobj(const Args& a) {
  const std::string value = calcexpr(a.field(2));
  return anyroomobject(a.name(1),
                       [&](const Rroomobj& o) { return compares(o.position.y, value); });
}

bool ifxobj(const Args& a) {
  const std::string value = calcexpr(a.field(2));
  return anyroomobject(a.name(1),
                       [&](const Rroomobj& o) { return compares(o.position.x, value); });
}

bool ifobj(const Args& a) {
  const std::string value = calcexpr(a.field(2));
  return anyroomobject(a.name(1), [&](const Rroomobj& o) { return compares(o.zustand, value); });
}

bool ifstring(const Args& a) {
  const VarName v = varname(a);
  std::string text;
  if (v.plain == "currentroom" || v.plain == "month") {
    // currentroom and month come from expandvars' built-ins. Other names read the variable's text,
    // and an unknown name leaves text empty, which matches an empty second field.
    text = expandvars("[" + v.plain + "]", false);
  } else if (const int slot = gameintslot(v.lookup); slot > 0) {
    text = mv.gameints[slot].text;
  }
  return lowercase(text) == a.name(2);
}

bool isbuiltinnumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> names = {
      "mousex", "mousey", "day",  "year",   "charx", "chary",
      "charzoom", "hour", "second", "minute", "roomx", "roomy"};
  for (std::string_view n : names)
    if (name == n) return true;
  for (std::string_view p : {"charx:", "chary:", "objx:", "objy:", "charzoom:"})
    if (name.starts_with(p)) return true;
  return false;
}

// The slot of a number variable: the recent-variable cache, then the table.
int numberslot(std::string_view name) {
  const int cached = recentslot(name);
  return cached > 0 ? cached : gameintslot(name);
}

bool ifnum(const Args& a) {
  const VarName v = varname(a);
  double value = 0;
  if (isbuiltinnumber(v.plain)) {
    const std::string text = expandvars("[" + v.plain + "]", false);
    // A built-in whose text expands to nothing fails the condition outright.
    if (text.empty()) return false;
    value = builtinnumber(text);
  } else if (const int slot = numberslot(v.lookup); slot > 0) {
    value = mv.gameints[slot].wert;
  } else if (mv.warnedvars.insert(lowercase(v.lookup)).second) {
    logline("Warning : Variable " + v.lookup +
            " was used with if_num before being set with setnum!");
  }
  return compares(value, calcexpr(a.field(2)));
}

bool ifcharin(const Args& a) {
  std::string who = a.name(1);
  if (who == "self") who = mv.focuschar;
  const int c = roomcharslot(who);
  return c > 0 && mv.roomchars[c].iswhere == a.name(2);
}

bool iffocus(const Args& a) {
  std::string who = lowercase(expandvars(a.arg, false));
  // Plain none is compared in its quoted form, the one ifhasitem also checks.
  if (who == "none") who = "\"none\"";
  return mv.focuschar == who;
}

bool iftextscene(const Args& a) {
  std::string scene = a.name(1);
  if (scene == "self") scene = mv.textmode.name_of_scene;
  const int k = cutsceneslot(scene);
  if (k < 1) return false;
  const int level = strtoint(a.field(2));
  const int row = strtoint(a.field(3));
  // Level and row must each lie in 1..9; anything else fails before the table is read.
  if (level < 1 || level > 9 || row < 1 || row > 9) return false;
  const int flag = mv.textmode.rows[k][level][row];
  const std::string state = a.field(4);
  // The flag must be exactly 1 for true or 0 for false; a state other than those four words fails.
  if (istrue(state)) return flag == 1;
  if (isfalse(state)) return flag == 0;
  return false;
}

bool ifgivelink(const Args& a) { return lowercase(mv.givelinkitem) == a.arg; }

bool iflink(const Args& a) {
  // "[empty]" and "[any]"/"any" test presence; any other text must equal linkitem exactly, and
  // since arg is lower-cased, a linkitem with capitals never matches.
  if (a.arg == "[empty]") return mv.linkitem.empty();
  if (a.arg == "[any]" || a.arg == "any") return !mv.linkitem.empty();
  return mv.linkitem == a.arg;
}

bool ifbool(const Args& a) {
  const std::string value = a.name(2);
  const std::string name = a.name(1);  // lower case, as setbool stores it
  if (name.empty()) return false;
  if (const int i = boolslot(name); i != -1) {
    const bool checked = std::as_const(mv.gamebools)[i].checked;
    if (istrue(value)) return checked;
    if (isfalse(value)) return !checked;
    return false;
  }
  // An unknown name is created unchecked on its first test, so if_bool(x;false) holds for a new
  // name. With no free slot the test fails.
  const int free = boolslot("", Unnamed::matched);
  if (free < 0) return false;
  mv.gamebools[free].name = name;
  mv.gamebools[free].checked = false;
  return isfalse(value);
}

bool ifitem(const Args& a) {
  const std::string name = a.name(1);
  if (name.empty()) return false;
  const std::string value = calcexpr(a.field(2));
  const int i = itemnamed(name);
  // itemnamed gives -1 for an unknown item, which fails.
  return i != -1 && compares(std::as_const(mv.gameitems)[i].zustand, value);
}

// The lower-cased field must equal currentcommand exactly.
bool ifcommand(const Args& a) { return a.field(1) == mv.currentcommand; }

struct ConditionKeyword {
  std::string_view word;
  bool (*test)(const Args&);
};

// The test order; no keyword begins another, so at most one matches.
constexpr std::array<ConditionKeyword, 20> conditionkeywords = {{
    {"if_room", ifroom},
    {"if_touch", iftouch},
    {"if_ischar", ifischar},
    {"if_mousewheel", ifmousewheel},
    {"if_keypressed", ifkeypressed},
    {"if_keydown", ifkeydown},
    {"if_hasitem", ifhasitem},
    {"if_yobj", ifyobj},
    {"if_xobj", ifxobj},
    {"if_string", ifstring},
    {"if_num", ifnum},
    {"if_charin", ifcharin},
    {"if_focus", iffocus},
    {"if_textscene", iftextscene},
    {"if_givelink", ifgivelink},
    {"if_link", iflink},
    {"if_bool", ifbool},
    {"if_obj", ifobj},
    {"if_item", ifitem},
    {"if_command", ifcommand},
}};

}  // namespace

int keycode(std::string_view name) {
  // A single digit or capital letter is its own character code: "A" gives 65 and "7" gives 55.
  if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
    return static_cast<unsigned char>(name[0]);
  static constexpr std::array<std::pair<std::string_view, int>, 22> keys = {{
      {"ESC", 27},   {"SPACE", 32}, {"UP", 38},     {"DOWN", 40},       {"RIGHT", 39},
      {"LEFT", 37},  {"ENTER", 13}, {"CTRL", 17},   {"STRG", 17},       {"ALT", 18},
      {"SHIFT", 16}, {"BACKSPACE", 8}, {"F1", 112}, {"F2", 113},        {"F3", 114},
      {"F4", 115},   {"F5", 116},   {"F6", 117},    {"F7", 118},        {"F8", 119},
      {"F9", 120},   {"F10", 121},
  }};
  // Names outside the table, including lower-case ones, give -1, which the key conditions treat as
  // false.
  for (const auto& [n, code] : keys)
    if (name == n) return code;
  return -1;
}

Condition evaluatecondition(std::string_view statement) {
  std::string low = lowercase(statement);
  if (!low.starts_with("if")) return Condition::none;
  // "ifnot_room(x)" becomes "if_room(x)" by dropping the three letters after "if"; the result is
  // then inverted.
  const bool negated = low.starts_with("ifnot");
  if (negated) low = "if" + low.substr(5);

  for (const ConditionKeyword& k : conditionkeywords) {
    if (!low.starts_with(k.word)) continue;
    bool result = false;
    try {
      // A test that throws fails even when negated, so neither branch of an ifnot runs.
      result = k.test(Args{bracketarg(low)});
    } catch (const std::exception& e) {
      // The block after a condition that cannot be decided does not run.
      logengine("Condition " + std::string(statement) + " failed: " + errortext(e));
      return Condition::fails;
    }
    // The result is inverted when negated: a holding test with ifnot fails, a failing one holds.
    return result != negated ? Condition::holds : Condition::fails;
  }
  // A statement that starts with "if" but names no keyword is no condition.
  return Condition::none;
}

}  // namespace qv
