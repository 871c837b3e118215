// The hooks the host fills in.
#include "gameloop/loophooks.h"

namespace qv {

LoopHooks& loophooks() {
  static LoopHooks hooks;
  return hooks;
}

}  // namespace qv
