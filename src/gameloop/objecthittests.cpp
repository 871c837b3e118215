// Placed-object hit tests.
#include "gameloop/objecthittests.h"

#include "gamedata/mainvars.h"

namespace qv {

namespace {

// The object's rectangle starts at its position less the room's scroll, plus
// the centring offset where the room is drawn centred.
bool hit(const Rroomobj& o, int room, bool centred, double x, double y) {
  if (!mv.rooms.valid(room) || !mv.gameobjs.valid(o.sourcenum)) return false;
  const Rroom& r = mv.rooms[room];
  const Robj& type = mv.gameobjs[o.sourcenum];
  const double left = o.position.x - r.position.x + (centred ? r.wx : 0);
  const double top = o.position.y - r.position.y;
  return left < x && x < left + type.width && top < y && y < top + type.height;
}

}  // namespace

bool hittestroomobj(const Rroomobj& o, int x, int y) { return hit(o, mv.currentroom, true, x, y); }

bool hittestanyobj(const Rroomobj& o, int x, int y) { return hit(o, mv.anyroom, true, x, y); }

bool hittestsubroomobj(const Rroomobj& o, int x, int y) {
  return hit(o, mv.subroomindex, true, x, y);
}

// The band's and the coin's offsets come from game data and scripts: they are
// taken off in double, where no value of theirs overflows.
bool hittesttaskbarobj(const Rroomobj& o, int x, int y) {
  const double bandtop = double(mv.screenheight) - mv.taskbarheight + mv.taskbaroffset;
  return hit(o, mv.taskbarroom, true, x, y - bandtop);
}

bool hittestcoinobj(const Rroomobj& o, int x, int y) {
  return hit(o, mv.coinroom, false, double(x) - mv.coinpos.x, double(y) - mv.coinpos.y);
}

}  // namespace qv
