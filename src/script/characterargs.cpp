// Character, room and cell lookups of the character commands.
#include "script/characterargs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/records.h"
#include "script/commandcontext.h"

namespace qv {

// After "self" is resolved, the "\"none\"" name returns -1 without a slot lookup. Any other name
// goes to roomcharslot, which searches slots up to last.
int commandchar(const Command& c, int n, int last) {
  const std::string name = selfname(c.name(n));
  if (name == "\"none\"") return -1;
  return roomcharslot(name, last);
}

double charcellsize(const Rroomchar& rc) { return roomcellsize(roomnamed(rc.iswhere)); }

// Example: position.x 95 with cs 10 gives trunc(9.5) + 1 = cell 10, and any x from 0 up to just
// under 10 is cell 1.
TPoint cellof(const Rroomchar& rc, double cs) {
  return {trunctoint(rc.position.x / cs) + 1, trunctoint(rc.position.y / cs) + 1};
}

bool onwalkmap(int x, int y) {
  return x >= 1 && x <= walkmapwidth && y >= 1 && y <= walkmapheight;
}

void refuse(const Command& c, std::string_view why) {
  logengine("Statement " + std::string(c.text) + " ignored: " + std::string(why));
}

// Only slots 1..5 are exchanged. Each inventory moves with its count, so every pair stays matched.
void swapinventories(Rroomchar& x, Rroomchar& y) {
  for (int n = 1; n <= 5; ++n) {
    std::swap(x.inventory[n], y.inventory[n]);
    std::swap(x.inventorycount[n], y.inventorycount[n]);
  }
}

}  // namespace qv
