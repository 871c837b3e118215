// The frame timer.
#include "platform/timer.h"

#include <cmath>

namespace qv {

namespace {

// Ticks due are counted in floating point from clock differences, so a whole
// tick may come out a hair short; this much short still counts as whole.
constexpr double tickslack = 1e-6;

}  // namespace

FrameTimer::FrameTimer(const MonotonicClock& clock) : clock_(clock) { reset(); }

void FrameTimer::setspeed(float ticks) {
  speed_ = std::isfinite(ticks) && ticks > 0 ? ticks : 0.0f;
}

void FrameTimer::setmaxfps(int fps) { maxfps_ = fps; }

void FrameTimer::reset() {
  const double now = clock_.seconds();
  lastprocess_ = now;
  due_ = 0;
  nextframe_ = now;
  ratestart_ = now;
  frames_ = 0;
}

bool FrameTimer::framedue() {
  if (!enabled_) return false;
  const double now = clock_.seconds();
  if (maxfps_ > 0) {
    if (now < nextframe_) return false;
    const double period = 1.0 / maxfps_;
    // Keep the rhythm after a short delay; after a long one start afresh.
    nextframe_ = now - nextframe_ >= period ? now + period : nextframe_ + period;
  }
  countframe();
  return true;
}

void FrameTimer::countframe() {
  const double now = clock_.seconds();
  if (now - ratestart_ >= 1.0) {
    framerate_ = static_cast<int>(std::lround(frames_ / (now - ratestart_)));
    frames_ = 0;
    ratestart_ = now;
  }
  ++frames_;
}

double FrameTimer::waittime() const {
  if (!enabled_ || maxfps_ <= 0) return 0;
  const double w = nextframe_ - clock_.seconds();
  return w > 0 ? w : 0;
}

int FrameTimer::process() {
  const double now = clock_.seconds();
  if (now > lastprocess_) due_ += (now - lastprocess_) * speed_;
  lastprocess_ = now;
  const double whole = std::floor(due_ + tickslack);
  int ticks = 0;
  if (whole > maxticksperframe) {
    ticks = maxticksperframe;
    due_ = 0;
  } else if (whole > 0) {
    ticks = static_cast<int>(whole);
    due_ -= whole;
  }
  for (int i = 0; i < ticks; ++i)
    if (onprocess) onprocess();
  return ticks;
}

}  // namespace qv
