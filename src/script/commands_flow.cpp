// Flow commands: waiting, timers, functions, leaving blocks, ending, loading and saving, verbs, simulated clicks, text entry and the menu.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_wait(const Command&) {
  // not built yet
}

void cmd_moviewait(const Command&) {
  // not built yet
}

void cmd_quit(const Command&) {
  // not built yet
}

void cmd_loadgame(const Command&) {
  // not built yet
}

void cmd_savegame(const Command&) {
  // not built yet
}

void cmd_restart(const Command&) {
  // not built yet
}

void cmd_timer(const Command&) {
  // not built yet
}

void cmd_function(const Command&) {
  // not built yet
}

void cmd_stopfunction(const Command&) {
  // not built yet
}

void cmd_break(const Command&) {
  // not built yet
}

void cmd_command(const Command&) {
  // not built yet
}

void cmd_entertext(const Command&) {
  // not built yet
}

void cmd_simclick(const Command&) {
  // not built yet
}

void cmd_charsimclick(const Command&) {
  // not built yet
}

void cmd_itemsimclick(const Command&) {
  // not built yet
}

void cmd_popupmenu(const Command&) {
  // not built yet
}

}  // namespace qv
