// A clock of elapsed seconds that never runs backwards, for the frame timer;
// tests and headless runs drive it by hand.
#pragma once

namespace qv {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual double seconds() const = 0;
};

// The system's steady clock, counted from the first reading in the process.
class SteadyClock final : public MonotonicClock {
 public:
  double seconds() const override;
};

// A clock that says what it is told: the virtual clock of tests and headless runs.
class ManualClock final : public MonotonicClock {
 public:
  double seconds() const override { return t_; }
  void set(double t) { t_ = t; }
  void advance(double s) { t_ += s; }

 private:
  double t_ = 0;
};

}  // namespace qv
