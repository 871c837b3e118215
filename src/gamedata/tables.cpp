// Out-of-range access to a game table.
#include "gamedata/tables.h"

namespace qv {

void throwrange(long index, long lo, long hi) {
  throw RangeError("index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                   std::to_string(hi));
}

}  // namespace qv
