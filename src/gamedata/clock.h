// The one source of wall-clock time: date and time of day for the script
// variables, the catch-up limiter and the movie wait. Tests set a fixed clock.
#pragma once

namespace qv {

// Local time as a day number with fraction, days since 30 December 1899.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

// A clock that says what it is told.
class FixedClock : public Clock {
 public:
  explicit FixedClock(double t = 0) : t_(t) {}
  double now() const override { return t_; }
  void set(double t) { t_ = t; }
  void advance(double days) { t_ += days; }

 private:
  double t_;
};

Clock& gameclock();
// nullptr returns to the system clock. The caller keeps the clock alive.
void setgameclock(Clock* c);

// The day number of a calendar date and time of day.
double encodedatetime(int year, int month, int day, int hour = 0, int minute = 0,
                      int second = 0, int msec = 0);

// The program's own calendar counted from 1 January 2001: 1 year, 2 month, 3 day.
int datepart(int kind);
// 1 hour, 2 minute, 3 second of now, rounded to the whole second.
int timepart(int kind);

// Red and blue exchanged, top byte cleared.
unsigned swaprgb(unsigned c);

}  // namespace qv
