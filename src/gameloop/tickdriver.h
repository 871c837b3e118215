// Runs the game without a window, for tests and headless runs: drawn frames at
// 100 a second and logic ticks at the timer's speed on a virtual clock, the
// wall clock of the limiter, the movie wait and the date variables counted from
// a fixed start, and one seeded random generator. Two runs with the same seed
// and the same input end in the same state.
#pragma once

#include <functional>

#include "gamedata/clock.h"
#include "gamedata/hostservices.h"
#include "platform/monotonicclock.h"
#include "platform/timer.h"

namespace qv {

// The host services of the run: those installed before the driver, with the
// frame timer's speed taken from the driver's own timer.
class DriverHost : public HostServices {
 public:
  DriverHost(HostServices& outer, FrameTimer& timer) : outer_(outer), timer_(timer) {}
  void movepointer(bool horizontal, int pos) override { outer_.movepointer(horizontal, pos); }
  TPoint cursorposition() override { return outer_.cursorposition(); }
  void setcursorposition(TPoint p) override { outer_.setcursorposition(p); }
  unsigned touchcapabilities() override { return outer_.touchcapabilities(); }
  int framerate() override { return outer_.framerate(); }
  void presskey(int key) override { outer_.presskey(key); }
  double timerspeed() override { return timer_.speed(); }
  void settimerspeed(double ticks) override { timer_.setspeed(static_cast<float>(ticks)); }
  bool antialias() override { return outer_.antialias(); }
  void setantialias(bool on) override { outer_.setantialias(on); }
  void capturefadeframe() override { outer_.capturefadeframe(); }
  void keepshownpicture() override { outer_.keepshownpicture(); }
  void drawnoisetextures() override { outer_.drawnoisetextures(); }
  void loadingprogress(int stage) override { outer_.loadingprogress(stage); }
  void errordialog(const std::string& text) override { outer_.errordialog(text); }
  VideoStart startvideo(const std::string& file) override { return outer_.startvideo(file); }
  void stopvideo() override { outer_.stopvideo(); }

 private:
  HostServices& outer_;
  FrameTimer& timer_;
};

class TickDriver {
 public:
  static constexpr double frameseconds = 0.01;

  // Seeds the game's random generator and puts the driver's clocks and timer in
  // place of the system's until it is destroyed.
  explicit TickDriver(unsigned seed, double startday = encodedatetime(2001, 1, 1, 12));
  ~TickDriver();
  TickDriver(const TickDriver&) = delete;
  TickDriver& operator=(const TickDriver&) = delete;

  // Called before each logic tick with its number (1 for the first), where
  // recorded input goes in.
  std::function<void(int tick)> beforetick;

  // One drawn frame: the per-frame state step, then the logic ticks due, each
  // followed by the close it asked for, if the close handler honours it.
  void frame();
  // Frames until n more logic ticks ran or the game closed; the ticks run.
  int runticks(int n);
  // Frames until done() holds after a frame, the game closed or maxticks more
  // ticks ran; whether done() held.
  bool rununtil(const std::function<bool()>& done, int maxticks);

  int ticks() const { return ticks_; }
  bool closed() const { return closed_; }
  FrameTimer& timer() { return timer_; }
  // The wall clock's day number now.
  double wallclock() const { return wall_.now(); }

 private:
  void tick();

  double startday_;
  long long frames_ = 0;
  ManualClock clock_;
  FixedClock wall_;
  FrameTimer timer_;
  DriverHost host_;
  HostServices* outerhost_;
  int ticks_ = 0;
  bool closed_ = false;
};

}  // namespace qv
