// Per-tick particles, screen effects and lightning bolts.
#include "gameloop/particlesandeffects.h"

namespace qv {

void particlesstep() {
  // not built yet
}

}  // namespace qv
