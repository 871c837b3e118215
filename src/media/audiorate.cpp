// The timer speed and the rate rule.
#include "media/audiorate.h"

#include <algorithm>

#include "gamedata/hostservices.h"
#include "gamedata/numbers.h"

namespace qv {

double timerspeed() { return host().timerspeed(); }

int scaledrate(float freq, double speed) {
  return roundtoint(static_cast<double>(freq) / 50.0 * std::min(speed, 125.0));
}

}  // namespace qv
