// The drawing surface of the GL figures: a hidden window of the given client
// size on SDL's offscreen driver (no display needed) with an OpenGL canvas on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"

namespace qv::figure {

struct OffscreenGl {
  std::unique_ptr<GlWindow> window;
  std::unique_ptr<GlCanvas> canvas;  // goes before the window's context
  explicit operator bool() const { return canvas != nullptr; }
};

// Empty, with the reason on standard error under the figure's name, when there
// is no GL 3.3 context.
inline OffscreenGl offscreengl(ImageList& images, int width, int height, const char* figure) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  GlWindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  OffscreenGl gl;
  gl.window = GlWindow::open(options, error);
  if (gl.window) gl.canvas = GlCanvas::create(images, width, height, error);
  if (!gl.canvas) {
    std::fprintf(stderr, "%s: %s\n", figure, error.c_str());
    gl.window.reset();
  }
  return gl;
}

}  // namespace qv::figure
