// Speed levels and durations of scripted moves.
#include "script/movesetup.h"

#include <cmath>
#include <string>

#include "gamedata/moveshare.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"

namespace qv {

namespace {

// Pixels per tick of a move level; 9999 arrives in one tick.
int levelspeed(int level) {
  // Higher levels are slower: level 1 moves 25 pixels per tick and level 9 moves one.
  static constexpr int speeds[] = {9999, 25, 21, 18, 15, 13, 9, 6, 3, 1};
  // Any level outside 0..9, including a non-numeric field, falls back to 9999, the same as level
  // 0.
  return level >= 0 && level <= 9 ? speeds[level] : 9999;
}

bool endswithms(const std::string& speed) {
  // The suffix is compared lower-cased, so "500MS" also counts as a duration.
  return speed.size() >= 2 && lowercase(speed.substr(speed.size() - 2)) == "ms";
}

}  // namespace

MoveSetup setupmove(std::string_view rawspeed, double dx, double dy) {
  const std::string speed = trimblanks(rawspeed);
  dx = std::fabs(dx);
  dy = std::fabs(dy);
  const bool skipping = skippingcutscene();
  const double longer = dy > dx ? dy : dx;
  MoveSetup m;
  if (endswithms(speed)) {
    m.timed = true;
    m.movetime = strtoint(trimblanks(speed.substr(0, speed.size() - 2)));
    // A negative duration, or any duration while a cutscene is skipped, becomes 0, which makes the
    // move instant.
    if (m.movetime < 0 || skipping) m.movetime = 0;
    // Each tick is 20 ms here: 300 pixels in 500 ms gives 300 / (500 / 20.0) = 12 pixels per tick.
    m.movespeed = m.movetime >= 1 ? longer / (m.movetime / 20.0) : 9999;
    // 500 ms gives 500 / 20 + 1 = 26 ticks of waiting; a zero duration still waits one tick.
    m.ticks = m.movetime / 20 + 1;
  } else {
    const int pixels = skipping ? 9999 : levelspeed(strtoint(speed));
    m.movespeed = pixels;
    // Integer division: 100 pixels at level 4 (15 pixels per tick) gives 100 / 15 + 1 = 7 ticks.
    m.ticks = roundtoint(longer) / pixels + 1;
  }
  m.speedxy = moveshare(dx, dy);
  return m;
}

}  // namespace qv
