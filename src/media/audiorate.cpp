// The timer speed source and the rate rule.
#include "media/audiorate.h"

#include <algorithm>

#include "gamedata/numbers.h"

namespace qv {

namespace {
std::function<double()>& source() {
  static std::function<double()> s;
  return s;
}
}  // namespace

void settimerspeedsource(std::function<double()> s) { source() = std::move(s); }

double timerspeed() { return source() ? source()() : 50.0; }

int scaledrate(float freq, double speed) {
  return roundtoint(static_cast<double>(freq) / 50.0 * std::min(speed, 125.0));
}

}  // namespace qv
