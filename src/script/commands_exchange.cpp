// Exchanging all five inventories of two room characters.
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "script/characterargs.h"
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_exchange(const Command& c) {
  const std::string first = selfname(c.name(1));
  if (first == "\"none\"") return;
  const int a = roomcharslot(first);
  const int b = roomcharslot(c.name(2));
  if (a < 0 || b < 0 || a == b) return;
  swapinventories(mv.roomchars[a], mv.roomchars[b]);
}

}  // namespace qv
