// What 500 particles add to a frame: a 1280 x 720 room (background, parallax
// sky, 40 objects) drawn by the render passes and composed into the window on
// the OpenGL canvas, to the finished frame (glFinish), with and without a
// particle system of 500 live particles that also moves on one tick a frame.
// The figure is the extra time as a share of the plain frame.
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "benchroom.h"
#include "figure.h"
#include "gamedata/mainvars.h"
#include "gameloop/particlesandeffects.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/frametick.h"
#include "host/hostvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"

namespace {

using namespace qv;
using namespace qv::figure;

constexpr int flaketype = objects + 1;

void buildsnowyroom() {
  buildroom();
  addimage("par_flake", 6, 6, 0xFFE8F0FF);
  Robj& flake = mv.gameobjs[flaketype];
  flake.width = flake.height = 6;
  flake.frame.edit()[1][1].image1 = "flake";
  Rparticlesetup& p = mv.particlesetup;
  p.objtype = flaketype;
  p.framecount = 1;
  p.amount = 1;
  p.interval = 0;  // two a tick
  p.targetstepx = p.stepx = 0;
  p.targetstepy = p.stepy = 1;
  p.spread = 50;
  p.view = 2;
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  GlWindowOptions o;
  o.width = sw;
  o.height = sh;
  o.hidden = true;
  auto window = GlWindow::open(o, error);
  if (!window) {
    std::fprintf(stderr, "particles: %s\n", error.c_str());
    return 1;
  }
  auto canvas = GlCanvas::create(imagelist(), sw, sh, error);
  if (!canvas) {
    std::fprintf(stderr, "particles: %s\n", error.c_str());
    return 1;
  }
  buildsnowyroom();
  createrendertargets(*canvas);

  // A screen full of snow: the pre-run fills it, at 1 pixel a tick the 500
  // slots are all alive and recycle.
  mv.particlesetup.active = true;
  mv.particleprerun = 1000;
  particlesstep();
  int live = 0;
  for (const Rparticle& part : mv.particles) live += part.active;

  auto frame = [&] {
    renderpasses(*canvas, false);
    canvas->beginwindow(0xFF000000u, true);
    composeframe(*canvas);
    canvas->flush();
    glFinish();
    mv.frameparity ^= 1;
  };
  constexpr int frames = 60;
  auto plain = [&] {
    mv.particlesetup.view = 0;  // drawn in no layer
    for (int i = 0; i < frames; ++i) frame();
  };
  auto snowing = [&] {
    mv.particlesetup.view = 2;
    for (int i = 0; i < frames; ++i) {
      particlesstep();
      frame();
    }
  };
  for (int i = 0; i < 10; ++i) frame();  // textures and targets made
  const double ratio = figure::ratio(15, snowing, plain);
  if (live < 500) std::fprintf(stderr, "particles: only %d live particles\n", live);
  figure::print("particles", ratio - 1, 0.2);
  return 0;
}
