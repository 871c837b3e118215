// Per-tick walking and animation of room characters, items, particles and placed objects.
#include "gameloop/walking.h"

namespace qv {

void roomcharactersstep() {
  // not built yet
}

void animationsteps() {
  // not built yet
}

}  // namespace qv
