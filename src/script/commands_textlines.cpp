// Text line commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_textspeed(const Command&) {
  // not built yet
}

void cmd_textenabled(const Command&) {
  // not built yet
}

void cmd_movetext(const Command&) {
  // not built yet
}

void cmd_setfont(const Command&) {
  // not built yet
}

void cmd_showinfo(const Command&) {
  // not built yet
}

void cmd_infotextcolor(const Command&) {
  // not built yet
}

void cmd_offtextcolor(const Command&) {
  // not built yet
}

void cmd_textout(const Command&) {
  // not built yet
}

void cmd_textalign(const Command&) {
  // not built yet
}

void cmd_bindtext(const Command&) {
  // not built yet
}

void cmd_texthide(const Command&) {
  // not built yet
}

void cmd_hidealltext(const Command&) {
  // not built yet
}

void cmd_showalltext(const Command&) {
  // not built yet
}

}  // namespace qv
