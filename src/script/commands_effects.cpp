// Screen effect commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_starteffect(const Command&) {
  // not built yet
}

void cmd_stopeffect(const Command&) {
  // not built yet
}

void cmd_settransparency(const Command&) {
  // not built yet
}

void cmd_enablefxshape(const Command&) {
  // not built yet
}

}  // namespace qv
