// Item, inventory and interface commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_enablemenu(const Command&) {
  // not built yet
}

void cmd_enablemouse(const Command&) {
  // not built yet
}

void cmd_showmouse(const Command&) {
  // not built yet
}

void cmd_taskbar(const Command&) {
  // not built yet
}

void cmd_givelink(const Command&) {
  // not built yet
}

void cmd_link(const Command&) {
  // not built yet
}

void cmd_showinv(const Command&) {
  // not built yet
}

void cmd_setitem(const Command&) {
  // not built yet
}

void cmd_pickup(const Command&) {
  // not built yet
}

void cmd_instmouse(const Command&) {
  // not built yet
}

void cmd_inv_up(const Command&) {
  // not built yet
}

void cmd_inv_down(const Command&) {
  // not built yet
}

void cmd_additem(const Command&) {
  // not built yet
}

void cmd_delitem(const Command&) {
  // not built yet
}

void cmd_autotaskbar(const Command&) {
  // not built yet
}

void cmd_popuptaskbar(const Command&) {
  // not built yet
}

}  // namespace qv
