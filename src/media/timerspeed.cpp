// The timer speed, through the host's frame timer.
#include "media/timerspeed.h"

#include "gamedata/hostservices.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"

namespace qv {

namespace {

// A slowmotion_current of 255 at gamespeed 1 gives 50, the same speed as Round(50 x gamespeed).
constexpr double slowmotionscale = 0.19607843137254902;  // 50 / 255

}  // namespace

void settimerspeed(double ticks) { host().settimerspeed(ticks); }

// Without slow motion and at the expected speed, the timer is left alone rather than set again
// every call.
void applyspeedrule() {
  if (mv.effects.slowmotion_on || roundhalfeven(50 * mv.gamespeed) != timerspeed())
    setslowmotionspeed();
}

void setslowmotionspeed() {
  settimerspeed(mv.effects.slowmotion_current * slowmotionscale * mv.gamespeed);
}

}  // namespace qv
