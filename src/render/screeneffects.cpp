// The full-screen effects and transitions.
#include "render/screeneffects.h"

namespace qv {

// Not drawn yet.
void drawfullscreeneffects() {}
void drawtransitions() {}

}  // namespace qv
