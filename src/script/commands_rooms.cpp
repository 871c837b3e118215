// Room commands: room changes, sub rooms, the coin room, transitions and fade speed.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_return(const Command&) {
  // not built yet
}

void cmd_coinreturn(const Command&) {
  // not built yet
}

void cmd_popupcoin(const Command&) {
  // not built yet
}

void cmd_coinsub(const Command&) {
  // not built yet
}

void cmd_subroom(const Command&) {
  // not built yet
}

void cmd_realcoinreturn(const Command&) {
  // not built yet
}

void cmd_realreturn(const Command&) {
  // not built yet
}

void cmd_fadespeed(const Command&) {
  // not built yet
}

void cmd_setscreenchange(const Command&) {
  // not built yet
}

void cmd_unloadroom(const Command&) {
  // not built yet
}

void cmd_loadroom(const Command&) {
  // not built yet
}

}  // namespace qv
