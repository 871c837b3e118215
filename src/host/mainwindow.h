// The main window: its form (an SDL window with an OpenGL context), the
// graphics device's canvas, the frame timer and the state that start-up, the
// frame tick and shut-down share.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/framehold.h"
#include "host/videowindow.h"
#include "platform/canvas.h"
#include "platform/glwindow.h"
#include "platform/monotonicclock.h"
#include "platform/timer.h"

namespace qv {

// Who asks the window to close; the close handler decides by it.
enum class CloseOrigin {
  user,  // the close button, the system's close key, --ticks
  game,  // the menu's and the scripts' quit, the editor link, the loader
  devicefailed,
  forced,  // a second copy, SIGINT, SIGTERM: always honoured
};

enum class DeviceState { none, connecting, ready, fault };

struct MainWindow {
  // The clock must outlive the window: the system's, or the virtual clock.
  explicit MainWindow(const MonotonicClock& clock);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  const MonotonicClock& clock;
  FrameTimer timer;
  std::unique_ptr<GlWindow> form;  // none in tests that draw offscreen only
  std::unique_ptr<Canvas> canvas;  // the device's canvas, made on the first frame
  FrameHold* framehold = nullptr;  // the canvas, when it holds the frames of a window
  // A frame that would draw again the picture on screen is dropped (windowed runs).
  bool dropsrepeats = false;
  // A frame whose picture no effect reads back is drawn straight onto the
  // picture shown, and so shows the newest state at once (windowed runs).
  // Otherwise each frame shows the scene and interface the frame before drew
  // into their targets, which headless runs' pictures keep.
  bool straightframes = false;
  std::unique_ptr<VideoWindow> video;  // made when the first video starts
  DeviceState device = DeviceState::none;
  bool connected = false;   // the first frame has made the device objects
  std::string devicefault;  // why the device failed, for the log

  std::string runsignal;  // the editor's run signal this run made ("ichlaufe.txt")
  bool closed = false;    // a close was honoured: no more frames, the loop ends
  // The window's picture is lost (it was resized): the next frame must be
  // drawn and shown whatever the game did. Drawing a frame clears it.
  bool redrawdue = false;
  int exitcode = 0;
  long long logicticks = 0;  // logic ticks run since start
  int framessincetrim = 0;    // drawn frames since the heap last gave back its free pages
  long long ticklimit = -1;  // no logic tick runs after this one (-1: no limit)
  // The console key just opened or closed the console: the character it types
  // next is not input.
  bool consolekeytext = false;

  // Headless runs: called after each logic tick and after the window's picture
  // is composed (before it is shown).
  std::function<void(long long tick)> aftertick;
  std::function<void(Canvas&)> aftercompose;
  // Finishes the run's own output (files of headless runs) before an exit.
  std::function<void()> finishoutput;
  // Canvas factory for tests: replaces the OpenGL canvas of the form.
  std::function<std::unique_ptr<Canvas>(std::string& error)> makecanvas;
};

// The window the program runs; none before start-up and in most tests.
MainWindow* mainwin();
void setmainwin(MainWindow* w);

}  // namespace qv
