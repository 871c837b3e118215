// Video and image-sequence commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_playanimation(const Command&) {
  // not built yet
}

void cmd_stopanimation(const Command&) {
  // not built yet
}

void cmd_playavi(const Command&) {
  // not built yet
}

void cmd_stopavi(const Command&) {
  // not built yet
}

}  // namespace qv
