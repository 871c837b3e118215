// Cursor animation steps.
#include "gameloop/cursoranimation.h"

#include "gamedata/mainvars.h"

namespace qv {

namespace {

// An invalid slot is ignored. ani_step counts ticks up to animspeed, then the frame ani_pos
// advances; after the last frame it wraps to 1. With animspeed 3 each frame lasts ticks 1, 2 and
// 3.
void stepcursor(int slot) {
  Rmouse& m = mv.mousestate;
  if (!m.ani_step.valid(slot)) return;
  if (m.ani_step[slot] < m.animspeed[slot]) {
    ++m.ani_step[slot];
  } else if (m.ani_pos[slot] < m.ani_count[slot]) {
    ++m.ani_pos[slot];
    m.ani_step[slot] = 1;
  } else {
    m.ani_pos[slot] = 1;
    m.ani_step[slot] = 1;
  }
}

}  // namespace

void animatemouse() {
  if (mv.cutmode.incutscene) return;
  stepcursor(mv.mousestate.currentbefehl);
  stepcursor(10);
}

}  // namespace qv
