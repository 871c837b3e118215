// An SDL window with an OpenGL 3.3 core context, current on the thread that
// opened it. With SDL_VIDEODRIVER=offscreen it needs no display (Mesa on EGL).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace qv {

struct GlWindowOptions {
  std::string title;  // UTF-8
  int width = 640;
  int height = 480;
  int left = -1;  // -1: centred
  int top = -1;
  bool hidden = false;
  bool borderless = false;
  bool fullscreendesktop = false;  // the desktop's own mode, never a mode change
  // The user may resize the window, down to the minimum size (0: SDL's own).
  bool resizable = false;
  int minwidth = 0;
  int minheight = 0;
  bool vsync = false;
};

class GlWindow {
 public:
  // nullptr and the reason in error when the window or the context cannot be made.
  static std::unique_ptr<GlWindow> open(const GlWindowOptions& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdlwindow() const { return window_; }
  // The size in pixels of the drawing area (differs from the window's size on
  // high-density screens).
  int drawablewidth() const;
  int drawableheight() const;
  void setvsync(bool on);
  // Shows what was drawn into the window since the last present.
  void present();

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace qv
