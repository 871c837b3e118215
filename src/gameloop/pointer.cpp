// The pointer's hover state.
#include "gameloop/pointer.h"

namespace qv {

void hoverrefresh() {
  // not built yet
}

}  // namespace qv
