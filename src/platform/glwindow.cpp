// An SDL window with an OpenGL 3.3 core context.
#include "platform/glwindow.h"

#include <SDL.h>

namespace qv {

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowOptions& options, std::string& error) {
  // The video subsystem is quit again once, either on the window failure below or in the
  // destructor, which does so only when a window exists.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlWindow> w(new GlWindow);
  // The context attributes are set before the window is made, because SDL applies them when the
  // window and its context are created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (options.fullscreendesktop) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Any negative position, not only -1, centres the window on that axis.
  const int x = options.left < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.left;
  const int y = options.top < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : options.top;
  w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // A minimum size is set only for a resizable window, and only when both sides are positive.
  if (options.resizable && options.minwidth > 0 && options.minheight > 0)
    SDL_SetWindowMinimumSize(w->window_, options.minwidth, options.minheight);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  w->setvsync(options.vsync);
  return w;
}

GlWindow::~GlWindow() {
  // The context is deleted before the window it was made for.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int GlWindow::drawablewidth() const {
  int w = 0, h = 0;
  // Both sides are queried; only the width is kept.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GlWindow::drawableheight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// 1 waits for the display's refresh at each present, and 0 does not; a failure to set it is
// ignored.
void GlWindow::setvsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void GlWindow::present() { SDL_GL_SwapWindow(window_); }

}  // namespace qv
