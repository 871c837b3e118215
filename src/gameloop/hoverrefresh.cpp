// The pointer's hover state.
#include "gameloop/hoverrefresh.h"

namespace qv {

void hoverrefresh() {
  // not built yet
}

}  // namespace qv
