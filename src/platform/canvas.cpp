// Rules shared by every canvas.
#include "platform/canvas.h"

#include <algorithm>

namespace qv {

int scenetargetside(int gamewidth, int gameheight) {
  const int side = std::max(gamewidth, gameheight);
  int s = 1024;
  while (s < side && s < (1 << 30)) s *= 2;
  return s;
}

}  // namespace qv
