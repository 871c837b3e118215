// The player's host services: what the game layers ask of the main window, its
// frame timer, its canvas and render targets. Installed once the window is open.
#pragma once

#include <optional>

#include <string>

#include "gamedata/hostservices.h"
#include "host/mainwindow.h"

namespace qv {

class PlayerHost : public HostServices {
 public:
  // headless: the window has no desktop; the pointer is the window's own.
  PlayerHost(MainWindow& win, bool headless) : win_(win), headless_(headless) {}

  void movepointer(bool horizontal, int clientpos) override;
  TPoint cursorposition() override;
  void setcursorposition(TPoint p) override;
  unsigned touchcapabilities() override;
  int framerate() override;
  void presskey(int virtualkey) override;
  double timerspeed() override;
  void settimerspeed(double ticks) override;
  bool antialias() override;
  void setantialias(bool on) override;
  void capturefadeframe() override;
  void keepshownpicture() override;
  void drawnoisetextures() override;
  void loadingprogress(int stage) override;
  void errordialog(const std::string& text) override;
  VideoStart startvideo(const std::string& file) override;
  void stopvideo() override;

  // Headless: where the run's input has put the pointer (window pixels).
  void pointerat(TPoint p) { pointer_ = p; }

 private:
  MainWindow& win_;
  bool headless_;
  bool antialias_ = false;  // until the device's canvas exists
  std::optional<TPoint> pointer_;  // headless; none before the first pointer event
};

}  // namespace qv
