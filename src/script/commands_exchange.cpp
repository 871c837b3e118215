// Exchanging all five inventories of two room characters.
#include <utility>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_exchange(const Command& c) {
  const std::string first = selfname(c.name(1));
  if (first == "\"none\"") return;
  const int a = roomcharslot(first);
  const int b = roomcharslot(c.name(2));
  if (a < 0 || b < 0 || a == b) return;
  Rroomchar& x = mv.roomchars[a];
  Rroomchar& y = mv.roomchars[b];
  for (int k = 1; k <= 5; ++k) {
    std::swap(x.inventory[k], y.inventory[k]);
    std::swap(x.inventorycount[k], y.inventorycount[k]);
  }
}

}  // namespace qv
