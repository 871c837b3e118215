// TIntegerList: growth, sorted insertion, duplicates and the stream format.
// (Only the growth step so far; the rest of the list follows.)
#include "gamedata/integerlist.h"

namespace qv {

void TIntegerList::Grow() {
  int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
  FCapacity += delta;
  FList.resize(static_cast<std::size_t>(FCapacity));
}

}  // namespace qv
