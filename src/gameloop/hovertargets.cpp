// Hover target texts, their scripts and the verb slots.
#include "gameloop/hovertargets.h"

#include <algorithm>
#include <charconv>

#include "gamedata/mainvars.h"
#include "script/eventblocks.h"

namespace qv {

// Shorter text comes back whole ("ab" gives "ab"), and "walk" gives "wal", which matches no kind
// in targetscript.
std::string_view targetkind(std::string_view target) { return target.substr(0, 3); }

std::optional<int> targetnumber(std::string_view target) {
  if (target.size() <= 3) return std::nullopt;
  const std::string_view digits = target.substr(3);
  int n = 0;
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // All characters after the kind must be digits: "obj12" gives 12, while "obj12a" and "obj" give
  // none. A leading minus parses ("obj-3" gives -3), and the range checks below then refuse it.
  if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

const StringList* objectscript(int room, int n) {
  if (!mv.rooms.valid(room)) return nullptr;
  const auto& objects = mv.rooms[room].objekt.get();
  if (!objects.valid(n)) return nullptr;
  return &objects[n].skript;
}

const StringList* targetscript(std::string_view target, int objroom) {
  const std::optional<int> n = targetnumber(target);
  if (!n) return nullptr;
  const std::string_view kind = targetkind(target);
  if (kind == "obj") return objectscript(objroom, *n);
  if (kind == "any") return objectscript(mv.anyroom, *n);
  if (kind == "sub") return objectscript(mv.subroomindex, *n);
  if (kind == "coi") return objectscript(mv.coinroom, *n);
  if (kind == "bed") return objectscript(mv.taskbarroom, *n);
  // A "chr" number indexes the room characters directly, with no room involved.
  if (kind == "chr") return mv.roomchars.valid(*n) ? &mv.roomchars[*n].charskript : nullptr;
  if (kind == "ite" || kind == "tsi")
    return mv.gameitems.valid(*n) ? &mv.gameitems[*n].skript : nullptr;
  return nullptr;
}

void queuetargetevent(std::string_view target, int objroom, std::string_view event) {
  if (const StringList* script = targetscript(target, objroom)) getevent(*script, event, false, "on");
}

std::string slotverb(int slot) {
  if (!mv.mousestate.commands.valid(slot)) return {};
  const int number = mv.mousestate.commands[slot];
  // Command numbers from 3 up map to commandlist entry number - 2, and its second field is the
  // verb. For example, command 5 reads entry 3.
  if (number < 3 || !mv.commandlist.valid(number - 2)) return {};
  return mv.commandlist[number - 2][1];
}

namespace {

bool slothascursor(int s) { return !mv.mousestate.frame[s][1].empty(); }

}  // namespace

int nextverbslot(int c) {
  // The search starts at slot 1 at the least and does not wrap. From 9, or past the last slot with
  // an image, the result is 1.
  for (int s = std::max(c + 1, 1); s <= 9; ++s)
    if (slothascursor(s)) return s;
  return 1;
}

int previousverbslot(int c) {
  // For c = 1 this loop is empty, so the second loop picks the highest slot that has an image.
  for (int s = std::min(c - 1, 9); s >= 1; --s)
    if (slothascursor(s)) return s;
  for (int s = 9; s >= 1; --s)
    if (slothascursor(s)) return s;
  return 1;
}

void selectverbslot(int slot) {
  mv.mousestate.currentbefehl = slot;
  // Slot 1 carries no verb, so the command is cleared rather than looked up.
  if (slot == 1)
    mv.currentcommand.clear();
  else
    mv.currentcommand = slotverb(slot);
}

}  // namespace qv
