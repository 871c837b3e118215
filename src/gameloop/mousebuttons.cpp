// The mouse-button routines.
#include "gameloop/mousebuttons.h"

namespace qv {

void mousedown(const std::string&, TShiftState, int, int) {
  // not built yet
}

void mouserelease(const std::string&, TShiftState, int, int) {
  // not built yet
}

}  // namespace qv
