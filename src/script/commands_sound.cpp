// Sound and music commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_musicvolume(const Command&) {
  // not built yet
}

void cmd_speechvolume(const Command&) {
  // not built yet
}

void cmd_loopstop(const Command&) {
  // not built yet
}

void cmd_loopsound(const Command&) {
  // not built yet
}

void cmd_stopsound(const Command&) {
  // not built yet
}

void cmd_playsound(const Command&) {
  // not built yet
}

void cmd_playmusic(const Command&) {
  // not built yet
}

void cmd_stopmusic(const Command&) {
  // not built yet
}

void cmd_extractsound(const Command&) {
  // not built yet
}

void cmd_setdsp(const Command&) {
  // not built yet
}

}  // namespace qv
