// Character state commands.
// Not built yet: each block below is still empty and does nothing (except
// turnitoff, which never does anything).
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_linkchar(const Command&) {
  // not built yet
}

void cmd_unlinkchar(const Command&) {
  // not built yet
}

void cmd_jiggle(const Command&) {
  // not built yet
}

void cmd_switchchar(const Command&) {
  // not built yet
}

void cmd_stopzooming(const Command&) {
  // not built yet
}

void cmd_charzoom(const Command&) {
  // not built yet
}

void cmd_setcharlight(const Command&) {
  // not built yet
}

void cmd_runspeed(const Command&) {
  // not built yet
}

void cmd_setfocus(const Command&) {
  // not built yet
}

void cmd_setchar(const Command&) {
  // not built yet
}

void cmd_turnitoff(const Command&) {
  // The keyword has no effect.
}

void cmd_setwalksound(const Command&) {
  // not built yet
}

void cmd_loadchar(const Command&) {
  // not built yet
}

}  // namespace qv
