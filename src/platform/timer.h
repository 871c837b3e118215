// The frame timer: frames at most maxfps a second, and logic ticks at `speed`
// a second run in fixed steps after each frame, at most 8 per frame; the time of
// ticks beyond those 8 is dropped rather than caught up later.
#pragma once

#include <functional>

#include "platform/monotonicclock.h"

namespace qv {

class FrameTimer {
 public:
  static constexpr int maxticksperframe = 8;

  // The clock must outlive the timer. Time counts from construction.
  explicit FrameTimer(const MonotonicClock& clock);

  // Called once per due logic tick by process().
  std::function<void()> onprocess;

  // Logic ticks per second; negative or not a number counts as 0.
  void setspeed(float ticks);
  float speed() const { return speed_; }
  // At most this many frames a second; 0 or less: no limit.
  void setmaxfps(int fps);
  int maxfps() const { return maxfps_; }
  // A stopped timer has no frame due.
  void setenabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // True when the next frame is due now; the frame is then counted.
  bool framedue();
  // Counts a frame that a loop of its own made (the headless runs' frames).
  void countframe();
  // Seconds until the next frame is due, 0 when it is due now.
  double waittime() const;
  // Runs onprocess once per logic tick due since the last call (or reset), at
  // most maxticksperframe times; returns how many ran.
  int process();
  // Forgets the time passed: ticks and frames count from now.
  void reset();
  // Frames counted in the last whole second measured.
  int framerate() const { return framerate_; }

 private:
  const MonotonicClock& clock_;
  float speed_ = 50.0f;
  int maxfps_ = 100;
  bool enabled_ = true;
  double lastprocess_;
  double due_ = 0;  // ticks due, with their fraction
  double nextframe_;
  double ratestart_;
  int frames_ = 0;
  int framerate_ = 0;
};

}  // namespace qv
