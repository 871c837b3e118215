// The hover refresh, from the window position of the last pointer move, and
// its run when the view moves under the pointer.
#include "gameloop/hoverrefresh.h"

#include "gamedata/mainvars.h"
#include "gameloop/pointer.h"

namespace qv {

namespace {

struct View {
  int room = -1;
  TPoint position;
  bool operator==(const View&) const = default;
};

View shownview() {
  View v{mv.currentroom, {}};
  if (mv.rooms.valid(mv.currentroom)) v.position = mv.rooms[mv.currentroom].position;
  return v;
}

}  // namespace

void hoverrefresh() {
  const TPoint p = lastpointerposition();
  mousemove(0, p.x, p.y);
}

void hoverfollowsview() {
  static View seen;
  const View now = shownview();
  if (now == seen) return;
  seen = now;
  hoverrefresh();
}

}  // namespace qv
