// The music channels' volume arithmetic.
#include "media/musicvolumes.h"

#include <algorithm>

#include "gamedata/numbers.h"

namespace qv {

// Each share is a whole number from the fade position, scaled by the level. At fadepos 0 both are
// round(50) = 50, so with levelnow 800 each gets 40; at 1000 the first is 100 and the second
// -round(0) = 0.
MusicShares musicshares(int fadepos, int levelnow) {
  const double first = roundhalfeven((fadepos + 1000) / 20.0);
  const double second = -roundhalfeven((fadepos - 1000) / 20.0);
  return {roundtoint(first * levelnow / 1000.0), roundtoint(second * levelnow / 1000.0)};
}

int duckedvolume(int share, double duckfactor) { return roundtoint(share * duckfactor); }

// Example: share 30 under factor 0.28 ducks to round(8.4) = 8, so it is lifted to 25. A share of
// 24 or less is returned as it is, unducked.
int flooredvolume(int share, double duckfactor) {
  const int ducked = duckedvolume(share, duckfactor);
  if (ducked > 24) return ducked;
  return share > 24 ? 25 : share;
}

// Example: from 0.35 one speaking tick gives 0.28 directly, since 0.28 is below 0.3. Rising from
// the floor back to 1.0 takes about 180 ticks (0.72 / 0.004).
double nextduckfactor(double factor, bool voiceplaying) {
  if (voiceplaying) {
    if (factor <= musicduckfloor) return factor;
    factor -= 0.07;
    return factor < 0.3 ? musicduckfloor : factor;
  }
  return std::min(factor + 0.004, musicduckfull);
}

}  // namespace qv
