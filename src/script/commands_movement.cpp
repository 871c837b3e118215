// Character movement commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_walkto(const Command&) {
  // not built yet
}

void cmd_stepto(const Command&) {
  // not built yet
}

void cmd_follow(const Command&) {
  // not built yet
}

void cmd_lookto(const Command&) {
  // not built yet
}

void cmd_beamto(const Command&) {
  // not built yet
}

}  // namespace qv
