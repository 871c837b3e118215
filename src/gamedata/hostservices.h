// The one seam between the game layers and the program that hosts them: what
// only the window, the frame timer, the canvas and its render targets can do.
// The player installs its implementation once at start-up; logic tests and
// tools run on the null implementation, which does nothing and keeps the timer
// speed and the filter switch.
#pragma once

#include <string>

#include "gamedata/basetypes.h"

namespace qv {

// What starting a video gave: its length, or why it does not play.
struct VideoStart {
  bool ok = false;
  std::string error;
  double seconds = 0;
};

class HostServices {
 public:
  virtual ~HostServices() = default;

  // The pointer and the window.
  // Moves the system pointer to a position in the window's client area on one
  // axis (horizontal: x, else y); the other axis stays where it is.
  virtual void movepointer(bool horizontal, int clientpos) = 0;
  // The system pointer in screen pixels, and putting it there.
  virtual TPoint cursorposition() = 0;
  virtual void setcursorposition(TPoint p) = 0;
  // Touch and pen capabilities of the machine as 7 bits: 0 tablet, 1 integrated
  // touch, 2 external touch, 3 integrated pen, 4 external pen, 5 multi-input, 6 ready.
  virtual unsigned touchcapabilities() = 0;
  // Drawn frames in the last second.
  virtual int framerate() = 0;

  // Input: the key handler for a key press with no shift keys, as if the key
  // had been pressed (the built-in menu opens on Esc this way).
  virtual void presskey(int virtualkey) = 0;

  // The frame timer: logic ticks a second.
  virtual double timerspeed() = 0;
  virtual void settimerspeed(double ticks) = 0;

  // The canvas: linear filtering of drawn images.
  virtual bool antialias() = 0;
  virtual void setantialias(bool on) = 0;
  // Renders the frame now shown into the fade target, for the cross-fading
  // transition styles.
  virtual void capturefadeframe() = 0;
  // Keeps the frame now shown in the scene's targets, for a room view that is
  // about to slide in over it.
  virtual void keepshownpicture() = 0;
  // Draws the generated noise, colour-noise and scanline textures into their
  // render targets (once, while loading).
  virtual void drawnoisetextures() = 0;

  // Loading: one frame showing the stage message, and the error dialog.
  virtual void loadingprogress(int stage) = 0;
  virtual void errordialog(const std::string& text) = 0;

  // The video over the viewport: starting a file (a path in the work folder)
  // stops the one playing; stopping when none plays does nothing.
  virtual VideoStart startvideo(const std::string& file) = 0;
  virtual void stopvideo() = 0;
};

// Does nothing; keeps the timer speed (50 at first) and the filter switch.
class NullHost : public HostServices {
 public:
  void movepointer(bool, int) override {}
  TPoint cursorposition() override { return cursor_; }
  void setcursorposition(TPoint p) override { cursor_ = p; }
  unsigned touchcapabilities() override { return 0; }
  int framerate() override { return 0; }
  void presskey(int) override {}
  double timerspeed() override { return speed_; }
  void settimerspeed(double ticks) override { speed_ = ticks; }
  bool antialias() override { return antialias_; }
  void setantialias(bool on) override { antialias_ = on; }
  void capturefadeframe() override {}
  void keepshownpicture() override {}
  void drawnoisetextures() override {}
  void loadingprogress(int) override {}
  void errordialog(const std::string&) override {}
  VideoStart startvideo(const std::string&) override { return {false, "no video output", 0}; }
  void stopvideo() override {}

 private:
  TPoint cursor_;
  double speed_ = 50.0;
  bool antialias_ = false;
};

// The installed services; a null host until one is installed.
HostServices& host();
// Installs services (nullptr: the null host again); returns the previous ones.
HostServices* installhost(HostServices* services);

// Installs services for the lifetime of the scope, then puts the previous back.
class HostScope {
 public:
  explicit HostScope(HostServices& services) : previous_(installhost(&services)) {}
  ~HostScope() { installhost(previous_); }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  HostServices* previous_;
};

}  // namespace qv
