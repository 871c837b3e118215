// The pointer routine.
#include "gameloop/pointer.h"

namespace qv {

void mousemove(TShiftState, int, int) {
  // not built yet
}

}  // namespace qv
