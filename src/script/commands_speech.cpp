// Speech commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_offspeech(const Command&) {
  // not built yet. The executor runs this block in skip mode too: it switches
  // the current cell size first and only then ends while skipping.
}

void cmd_speech(const Command&) {
  // not built yet
}

}  // namespace qv
