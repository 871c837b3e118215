// The timer speed, through the host's frame timer or kept here.
#include "gameloop/timerspeed.h"

#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gameloop/loophooks.h"

namespace qv {

namespace {

// The speed used when no loop hook takes it; the source installed by settimerspeed reads it on
// each call.
double keptspeed = 50.0;
constexpr double slowmotionscale = 0.19607843137254902;  // 50 / 255

}  // namespace

void settimerspeed(double ticks) {
  if (loophooks().settimerspeed) {
    loophooks().settimerspeed(ticks);
    return;
  }
  keptspeed = ticks;
  settimerspeedsource([] { return keptspeed; });
}

// Slow motion, or a timer speed other than 50 times gamespeed rounded half to even (50 at
// gamespeed 1), sets the speed again from slowmotion_current.
void applyspeedrule() {
  if (mv.effects.slowmotion_on || roundhalfeven(50 * mv.gamespeed) != timerspeed())
    setslowmotionspeed();
}

void setslowmotionspeed() {
  settimerspeed(mv.effects.slowmotion_current * slowmotionscale * mv.gamespeed);
}

}  // namespace qv
