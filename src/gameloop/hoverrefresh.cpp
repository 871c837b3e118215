// The hover refresh, from the window position of the last pointer move.
#include "gameloop/hoverrefresh.h"

#include "gameloop/pointer.h"

namespace qv {

void hoverrefresh() {
  const TPoint p = lastpointerposition();
  mousemove(0, p.x, p.y);
}

}  // namespace qv
