// Variable slots: a slot once named keeps its name; the cache spares the
// lookup for the variables a script uses over and over.
#include "script/variableslots.h"

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"

namespace qv {

int recentslot(std::string_view name) {
  if (name.empty()) return -1;
  int cached = -1;
  // The last matching entry wins. An entry whose slot no longer carries the
  // name (a table replaced by loading) is passed over.
  for (const Rrecentnum& r : mv.recentnums)
    if (r.name == name && mv.gameints.valid(r.pos) && mv.gameints[r.pos].name == name)
      cached = r.pos;
  return cached;
}

int cachednumberslot(std::string_view name) {
  if (const int cached = recentslot(name); cached > 0) return cached;
  const int slot = gameintslot(name);
  if (slot > 0) pushrecent(name, slot);
  return slot;
}

int newvariableslot(std::string_view name, bool cache) {
  if (name.empty()) return -1;
  const int i = gameintslot("", Unnamed::matched);
  if (i < 0) return -1;
  mv.gameints[i].name = std::string(name);
  if (cache) pushrecent(name, i);
  return i;
}

int variableslot(std::string_view name) {
  const int slot = gameintslot(name);
  return slot > 0 ? slot : newvariableslot(name, false);
}

}  // namespace qv
