// Item, inventory and interface commands: giving and taking items, item
// states, the shown inventory and its scrolling, the two-step link and give
// actions, the passing cursor and the interface switches.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/errors.h"
#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/characterargs.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

namespace {

// The quoted word that focuschar and character fields hold when no character is meant.
const std::string nochar = "\"none\"";

// An integer from text, or fallback when the text is no integer.
int intor(std::string_view text, int fallback) {
  // Only ConvertError is caught.
  try {
    return strtoint(text);
  } catch (const ConvertError&) {
    return fallback;
  }
}

// Field n as an item name; "givelink" stands for the item the give action holds.
std::string itemname(const Command& c, int n) {
  std::string name = c.name(n);
  // The held item's name is lowered in case so it compares with the lowered field names.
  if (name == "givelink") name = lowercase(mv.givelinkitem);
  return name;
}

// The whole argument as the switches read it.
std::string flagof(const Command& c) { return lowercase(trimblanks(c.arg)); }

// The inventory a statement works on: a room character's or, for none, the
// character-less one.
struct Inventory {
  StringList* items = nullptr;
  TIntegerList* counts = nullptr;
  Rroomchar* owner = nullptr;  // null for the character-less lists
  int number = 1;
};

// Field 1 names the character, field 3 the inventory (anything but 1..5 is 1).
// False when the character is not in the game.
bool inventoryof(const Command& c, Inventory& inv) {
  std::string who = selfname(c.name(1));
  // The unquoted words "off" and "none" also select the character-less lists.
  if (who == "off" || who == "none") who = nochar;
  const std::string field = trimblanks(c.field(3));
  // An empty field, a non-integer or a value outside 1..5 all give inventory 1: field 3 set to 7
  // uses inventory 1.
  const int n = field.empty() ? 1 : intor(trimblanks(calcexpr(field)), 1);
  inv.number = (n >= 1 && n <= 5) ? n : 1;
  if (who == nochar) {
    inv.items = &mv.inventories[inv.number];
    inv.counts = &mv.inventorycounts[inv.number];
    return true;
  }
  const int slot = roomcharslot(who, 127);
  if (slot < 0) {
    refuse(c, "no character " + who);
    return false;
  }
  inv.owner = &mv.roomchars[slot];
  inv.items = &inv.owner->inventory[inv.number];
  inv.counts = &inv.owner->inventorycount[inv.number];
  return true;
}

// A count list out of step with its names (an old or damaged save) is brought
// back to one count per entry before it is used by position.
void aligncounts(Inventory& inv) {
  // For example, 3 items with 1 count get two counts of 1 appended, and 3 items with 5 counts are
  // cut to 3.
  const int size = static_cast<int>(inv.items->size());
  while (inv.counts->Count() < size) inv.counts->Add(1);
  if (inv.counts->Count() > size) inv.counts->SetCount(size);
}

int positionof(const StringList& list, const std::string& item) {
  const auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The item index after "ite" in a click target, 0 when there is none.
int itemindexof(const std::string& target) {
  // rfind at position 0 is a prefix test.
  if (target.rfind("ite", 0) != 0) return 0;
  const int index = intor(target.substr(3), 0);
  // "ite7" gives 7 when that item slot is valid; "itex" or an invalid index gives 0.
  return decltype(mv.gameitems)::valid(index) ? index : 0;
}

// The item held by a link or give action, as the pointer draws it.
void setlinkitemindex(const Command& c) {
  // An item target of the open coin popup wins over the last clicked target.
  const std::string& target =
      (mv.coinpopup && mv.cointarget.rfind("ite", 0) == 0) ? mv.cointarget : mv.lastclicktarget;
  // A non-item target leaves linkitemindex as it was, without a refusal.
  if (target.rfind("ite", 0) != 0) return;
  const int index = itemindexof(target);
  if (index == 0) {
    refuse(c, "no item " + target);
    return;
  }
  mv.linkitemindex = index;
}

void setlinkactiontext(const std::string& word) {
  // The first of commands 1..20 whose verb equals lastcommand is used. The first character of the
  // hover text is dropped, so "Use", "xdoor" and "with" give "Use door with ".
  for (int i = 1; i <= 20; ++i) {
    const auto& entry = mv.commandlist[i];
    if (entry[1].empty() || entry[1] != mv.lastcommand) continue;
    const std::string hover = mv.lasthovertext.size() > 1 ? mv.lasthovertext.substr(1) : "";
    mv.linkactiontext = entry[2] + " " + hover + " " + word + " ";
    return;
  }
}

// The roomchar that has the focus, null when none has it.
Rroomchar* focused() {
  if (mv.focuschar == nochar) return nullptr;
  const int slot = roomcharslot(mv.focuschar, 127);
  return slot < 0 ? nullptr : &mv.roomchars[slot];
}

bool inventorynumok(const Command& c) {
  if (mv.inventorynum >= 1 && mv.inventorynum <= 5) return true;
  refuse(c, "inventory " + inttostr(mv.inventorynum) + " is not 1..5");
  return false;
}

}  // namespace

// Anything but "false", even an empty argument, enables the menu.
void cmd_enablemenu(const Command& c) { mv.menuenabled = flagof(c) != "false"; }

void cmd_enablemouse(const Command& c) {
  const bool on = flagof(c) == "true";
  // Disabling the mouse also hides it; enabling shows it.
  mv.mousedisabled = !on;
  mv.mouseshown = on;
}

void cmd_showmouse(const Command& c) { mv.mouseshown = flagof(c) == "true"; }

void cmd_taskbar(const Command& c) {
  const std::string flag = flagof(c);
  const bool on = flag == "true" || flag == "1";
  mv.taskbarshown = on;
  mv.actionlineshown = on;
}

void cmd_givelink(const Command& c) {
  mv.currentcommand = "givelink";
  mv.linkitem = "give";
  // With no valid clicked item the name is cleared and refused, but the link index and action text
  // are still set.
  if (mv.gameitems.valid(mv.clickeditem)) {
    mv.givelinkitem = mv.gameitems[mv.clickeditem].name;
  } else {
    mv.givelinkitem.clear();
    refuse(c, "no item " + inttostr(mv.clickeditem) + " was clicked");
  }
  setlinkitemindex(c);
  setlinkactiontext(mv.giveword);
}

void cmd_link(const Command& c) {
  mv.currentcommand = "link";
  mv.linkitem = c.wholename();
  setlinkitemindex(c);
  setlinkactiontext(mv.linkword);
}

void cmd_showinv(const Command& c) {
  const std::string n = trimblanks(calcexpr(c.field(1)));
  // Exactly one digit 1..5 is accepted, so "05" is refused.
  if (n.size() == 1 && n[0] >= '1' && n[0] <= '5') {
    mv.inventorynum = n[0] - '0';
    return;
  }
  refuse(c, "inventory " + n + " is not 1..5");
}

void cmd_setitem(const Command& c) {
  const std::string name = itemname(c, 1);
  if (name.empty()) return;
  const int slot = itemindexanycase(name);
  if (slot < 0) {
    refuse(c, "no item " + name);
    return;
  }
  const std::string state = trimblanks(calcexpr(c.field(2)));
  // State 0, or an empty field, keeps the current zustand while still resetting the tables below.
  const int newstate = (state.empty() || state == "0") ? 0 : strtoint(state);
  // Every state indexes the item's per-state tables.
  if (newstate < 0 || newstate > 10) {
    refuse(c, "state " + state + " is not 0..10");
    return;
  }
  RItem& item = mv.gameitems[slot];
  // The tables are reset for states 1..10 before fields 3..12 refill them.
  for (int i = 1; i <= 10; ++i) {
    item.zustand_speicher[i] = 0;
    item.ani_step[i] = 1;
    item.ani_pos[i] = 1;
  }
  item.doscriptline = true;
  if (newstate != 0) item.zustand = newstate;
  for (int f = 3; f <= 12; ++f) {
    const std::string field = c.field(f);
    if (trimblanks(field).empty()) continue;
    const int value = strtoint(trimblanks(calcexpr(field)));
    // While a cutscene is skipped, fields 3..12 set zustand directly instead, and the last valid
    // one (0..10) wins.
    if (skippingcutscene()) {
      if (value >= 0 && value <= 10) item.zustand = value;
    } else {
      // Field f goes to table entry f - 2. Only the low 8 bits are kept, so 300 stores 44.
      item.zustand_speicher[f - 2] = static_cast<Byte>(value & 0xFF);
    }
  }
}

void cmd_pickup(const Command& c) {
  if (skippingcutscene()) return;
  const int slot = commandchar(c, 1);
  if (slot < 0) return;
  Rroomchar& rc = mv.roomchars[slot];
  int anim = 0;
  // Direction 1 uses animation 15, and directions 3 and 4 use 16. Any other direction leaves anim
  // at 0, so the command does nothing.
  if (rc.startdirection == 1) anim = 15;
  if (rc.startdirection == 3 || rc.startdirection == 4) anim = 16;
  if (anim == 0 || !mv.characters.valid(rc.sourcenum)) return;
  const Rframe& first = mv.characters[rc.sourcenum].frame.get()[anim][1];
  // The animation is played only when its first frame has an image.
  if (first.image1.empty() && first.image2.empty()) return;
  rc.aktionbackup = rc.aktion;
  rc.aktion = anim;
}

void cmd_instmouse(const Command& c) {
  const int n = intor(trimblanks(calcexpr(c.field(1))), 0);
  if (n < 1 || n > 8) {
    refuse(c, "cursor is not 1..8");
    return;
  }
  Rmouse& m = mv.mousestate;
  // The cursor is set only in intelligent or donothing mode, and rightclick mode 2 blocks it
  // unless donothing is set.
  if (!m.intelligent && !m.donothing) return;
  if (m.rightclick == 2 && !m.donothing) return;
  m.instmouse = n;
  // With a verb already chosen, only instmouse changes.
  if (!mv.currentcommand.empty()) return;
  m.currentbefehl = n + 1;
  const int k = m.commands[n + 1];
  mv.currentcommand.clear();
  // Command numbers 3..22 map to command list entries 1..20; 1 or 2 leave the verb empty, and over
  // 22 is refused.
  if (k >= 3 && k - 2 <= 20) {
    mv.currentcommand = mv.commandlist[k - 2][1];
  } else if (k > 22) {
    refuse(c, "cursor " + inttostr(n) + " has no command " + inttostr(k));
  }
  mv.resetverb = false;
}

void cmd_inv_up(const Command& c) {
  if (!inventorynumok(c)) return;
  // Read without expression evaluation; long long keeps the sums below from overflowing.
  const long long n = strtoint(c.field(1));
  if (Rroomchar* rc = focused()) {
    const long long pos = rc->inventory_pos[mv.inventorynum] - n;
    // The position is held to 1..INT32_MAX: position 3 scrolled up by 5 gives -2, which becomes 1.
    rc->inventory_pos[mv.inventorynum] = pos > 0 ? static_cast<int>(std::min<long long>(pos, INT32_MAX)) : 1;
  } else if (mv.focuschar == nochar) {
    const long long pos = mv.inventoryscroll[mv.inventorynum] - n;
    mv.inventoryscroll[mv.inventorynum] = pos > 0 ? static_cast<Word>(std::min<long long>(pos, 0xFFFF)) : 1;
  }
}

void cmd_inv_down(const Command& c) {
  if (!inventorynumok(c)) return;
  const long long n = strtoint(c.field(1));
  // A position before the first entry is never set.
  if (Rroomchar* rc = focused()) {
    const long long pos = rc->inventory_pos[mv.inventorynum] + n;
    // A move outside 1..size is dropped, not clamped: size 4, position 3 and a step of 2 give 5,
    // so the position stays 3.
    if (pos >= 1 && pos <= static_cast<long long>(rc->inventory[mv.inventorynum].size()))
      rc->inventory_pos[mv.inventorynum] = static_cast<int>(pos);
  } else if (mv.focuschar == nochar) {
    const long long pos = mv.inventoryscroll[mv.inventorynum] + n;
    // The character-less position is a Word, so it is also capped at 0xFFFF.
    if (pos >= 1 && pos <= std::min<long long>(mv.inventories[mv.inventorynum].size(), 0xFFFF))
      mv.inventoryscroll[mv.inventorynum] = static_cast<Word>(pos);
  }
}

void cmd_additem(const Command& c) {
  Inventory inv;
  if (!inventoryof(c, inv)) return;
  const std::string item = itemname(c, 2);
  if (item.empty()) return;
  aligncounts(inv);
  // With counts shown, an item already listed gets its count raised and is not listed twice; this
  // path keeps delitempos.
  if (mv.itemcountshown) {
    const int p = positionof(*inv.items, item);
    if (p >= 0) {
      inv.counts->Put(p, inv.counts->Get(p) + 1);
      return;
    }
  }
  const int size = static_cast<int>(inv.items->size());
  // Right after a removal, the new item goes back to the removed entry's position while that
  // position is still inside the list.
  if (mv.delitempos >= 0 && mv.delitempos <= size - 1) {
    inv.items->insert(inv.items->begin() + mv.delitempos, item);
    inv.counts->Insert(mv.delitempos, 1);
  } else {
    inv.items->push_back(item);
    inv.counts->Add(1);
  }
  mv.delitempos = -1;
  mv.delitemtimer = 0;
}

void cmd_delitem(const Command& c) {
  Inventory inv;
  if (!inventoryof(c, inv)) return;
  const std::string item = itemname(c, 2);
  aligncounts(inv);
  // An empty name gives -1, so nothing is removed.
  const int p = item.empty() ? -1 : positionof(*inv.items, item);
  // A count above 1 is lowered only while counts are shown; otherwise the whole entry goes.
  if (mv.itemcountshown && p >= 0 && inv.counts->Get(p) > 1) {
    inv.counts->Put(p, inv.counts->Get(p) - 1);
    return;
  }
  // The size after the removal.
  const long long size = static_cast<long long>(inv.items->size()) - (p >= 0 ? 1 : 0);
  if (p >= 0) {
    inv.items->erase(inv.items->begin() + p);
    inv.counts->Delete(p);
    mv.delitempos = p;
    mv.delitemtimer = 50;
    // A character-less scroll past the new end goes back to 1: 4 items with scroll 4, one removed,
    // leaves size 3 below 4.
    if (!inv.owner && size < mv.inventoryscroll[inv.number]) mv.inventoryscroll[inv.number] = 1;
  }
  // A character's position past the end is reset even when the item was not found.
  if (inv.owner && size < inv.owner->inventory_pos[inv.number]) inv.owner->inventory_pos[inv.number] = 1;
}

void cmd_autotaskbar(const Command& c) { mv.taskbarauto = flagof(c) == "true"; }

void cmd_popuptaskbar(const Command&) {
  if (!mv.taskbarshown || mv.taskbarout || mv.subroomopen) return;
  // The taskbar pops out only when taskbartop equals taskbarauto, and only while it is shown, not
  // already out and no subroom is open.
  if (mv.taskbartop == mv.taskbarauto) mv.taskbarout = true;
}

}  // namespace qv
