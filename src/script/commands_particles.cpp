// Particle commands.
// Not built yet: each block below is still empty and does nothing.
#include "script/commandcontext.h"
#include "script/commands.h"

namespace qv {

void cmd_setparticles(const Command&) {
  // not built yet
}

void cmd_particleview(const Command&) {
  // not built yet
}

void cmd_startparticles(const Command&) {
  // not built yet
}

void cmd_stopparticles(const Command&) {
  // not built yet
}

}  // namespace qv
