// The renderer's hooks into neighbouring layers.
#include "render/renderhooks.h"

namespace qv {

RenderHooks& renderhooks() {
  static RenderHooks hooks;
  return hooks;
}

}  // namespace qv
