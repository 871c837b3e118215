// Cutscene and text-scene commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_stopskip(const Command&) {
  // not built yet
}

void cmd_textscene(const Command&) {
  // not built yet
}

void cmd_textscenestyle(const Command&) {
  // not built yet
}

void cmd_activate(const Command&) {
  // not built yet
}

void cmd_deactivate(const Command&) {
  // not built yet
}

void cmd_gotolevel(const Command&) {
  // not built yet
}

void cmd_endscene(const Command&) {
  // not built yet
}

void cmd_minicut(const Command&) {
  // not built yet
}

void cmd_cutscene(const Command&) {
  // not built yet
}

}  // namespace qv
