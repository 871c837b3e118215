// Whether a point in game-screen coordinates lies on a placed object of the
// current room or of one of the panel rooms, by the object type's size.
#pragma once

#include "gamedata/records.h"

namespace qv {

// All bounds strict; false when the object's room or type is out of range.
bool hittestroomobj(const Rroomobj& o, int x, int y);
bool hittestanyobj(const Rroomobj& o, int x, int y);
bool hittestsubroomobj(const Rroomobj& o, int x, int y);
bool hittesttaskbarobj(const Rroomobj& o, int x, int y);
bool hittestcoinobj(const Rroomobj& o, int x, int y);

}  // namespace qv
