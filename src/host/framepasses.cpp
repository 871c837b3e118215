// The frame's passes.
#include "host/framepasses.h"

namespace qv {

FramePasses& framepasses() {
  static FramePasses passes;
  return passes;
}

}  // namespace qv
