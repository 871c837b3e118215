// Room object and room view commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_group(const Command&) {
  // not built yet
}

void cmd_moveobj(const Command&) {
  // not built yet
}

void cmd_setpos(const Command&) {
  // not built yet
}

void cmd_scrollspeed(const Command&) {
  // not built yet
}

void cmd_setlight(const Command&) {
  // not built yet
}

void cmd_setobjalpha(const Command&) {
  // not built yet
}

void cmd_setobjlight(const Command&) {
  // not built yet
}

void cmd_setwalkmap(const Command&) {
  // not built yet
}

void cmd_set_rect_walkmap(const Command&) {
  // not built yet
}

void cmd_instobj(const Command&) {
  // not built yet
}

void cmd_setobj(const Command&) {
  // not built yet
}

}  // namespace qv
