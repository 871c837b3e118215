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

#include "figure.h"
#include "gamedata/mainvars.h"
#include "gameloop/particlesandeffects.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/frametick.h"
#include "offscreengl.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "screenstate.h"

namespace {

using namespace qv;

constexpr int sw = 1280, sh = 720;
constexpr int objects = 40;
constexpr int flaketype = objects + 1;

// An opaque picture registered as an image-table slot under its key.
void addimage(const std::string& key, int w, int h, std::uint32_t argb) {
  static int slot = 0;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setargb(x, y, argb);
  Rimg& entry = mv.imagetable[++slot];
  entry.id = imagelist().add(std::move(img), key, false);
  entry.name = key;
  entry.width = w;
  entry.height = h;
}

void buildroom() {
  figure::ingamescreen(sw, sh);
  mv.cellsize = sh / 24;
  mv.currentroom = 1;
  mv.roomcount = 1;
  Rroom& room = mv.rooms[1];
  room.name = "hall";
  room.width = sw;
  room.deepline1 = 4;
  room.deepline2 = 20;
  room.zoomfactor = 3;
  room.lightist[1] = room.lightist[2] = room.lightist[3] = 230;
  room.paraimage = "sky";
  room.mainimage = "hall";
  addimage("roo_sky", sw, sh, 0xFF203050);
  addimage("roo_hall", sw, sh, 0xFF406040);
  for (int i = 1; i <= objects; ++i) {
    const std::string name = "thing" + std::to_string(i);
    addimage("roo_" + name, 64, 64, 0xFF806040);
    mv.gameobjs[i].frame.edit()[1][1].image1 = name;
    Rroomobj& o = room.objekt.edit()[i];
    o.instance = name;
    o.sourcenum = i;
    o.zustand = 1;
    o.ani_pos[1] = 1;
    o.viewstyle = i % 3;
    o.viewpoint = 1 + i % 48;
    o.position = {static_cast<float>((i * 97) % (sw - 64)),
                  static_cast<float>((i * 53) % (sh - 64))};
    o.lightist.fill(255);
    o.alphaist = 255;
  }
  room.maxobj = objects;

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
  figure::OffscreenGl gl = figure::offscreengl(imagelist(), sw, sh, "particles");
  if (!gl) return 1;
  auto& canvas = gl.canvas;
  buildroom();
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
