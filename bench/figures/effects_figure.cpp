// Whole frames at 1920 x 1080 on the OpenGL canvas, waited for with glFinish.
// The plain frame is the world pass, the interface pass and the composition
// into the window, drawn without the frame's effect passes: the frame as it was
// before the screen effects were drawn.
//   effects.off     the frame tick's passes with every effect off / plain frame
//   effects.<name>  the same with one effect (or transition) on / plain frame
// "figure_effects NAME..." measures only those lines (off, fog, ...).
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "figure.h"
#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/frametick.h"
#include "host/hostvars.h"
#include "offscreengl.h"
#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "render/effectpasses.h"
#include "render/overlayrender.h"
#include "render/worldrender.h"
#include "screenstate.h"

namespace {

using namespace qv;

constexpr int width = 1920, height = 1080;
constexpr int runs = 9;
constexpr int framesperrun = 2;  // both members of each target pair
constexpr double goal = 1.5;
constexpr double offgoal = 1.05;

// One room whose picture fills the screen, and the textures the loader draws.
void buildroom(Canvas& canvas) {
  figure::ingamescreen(width, height);
  mv.currentroom = 1;
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.rooms[1].lightist.fill(255);
  mv.rooms[1].mainimage = "hall";
  Image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setargb(x, y, 0xFF000000u | ((x * 7) ^ (y * 13)));
  Rimg& image = mv.imagetable[1];
  image.id = imagelist().add(std::move(picture), "roo_hall", false);
  image.name = "roo_hall";
  image.width = width;
  image.height = height;
  createrendertargets(canvas);
  for (int i = 0; i < 8; ++i) {
    canvas.begintarget(mv.noisetarget + i, 0, true);
    noiserender(canvas);
    canvas.begintarget(mv.colornoisetarget + i, 0, true);
    colornoiserender(canvas);
  }
  canvas.begintarget(mv.scanlinetarget, 0, true);
  scanlinerender(canvas);
  canvas.begintarget(mv.fadetarget, 0xFF446688u, true);
}

struct Setting {
  const char* name;
  std::function<void()> on;  // called before every frame, as the logic tick would
};

const std::vector<Setting>& settings() {
  static const std::vector<Setting> list = {
      {"fog", [] { mv.effects.fog_alphaist = 0x60000000u; }},
      {"noise", [] { mv.effects.noise_alphaist = 0x60000000u; }},
      {"colornoise", [] { mv.effects.colornoise_alphaist = 0x60000000u; }},
      {"scanlines", [] {
         mv.effects.scanlines_on = true, mv.effects.scanlines_alpha = 0x60000000u;
       }},
      {"monitor", [] { mv.effects.monitor_on = true, mv.effects.monitor_alpha = 0x50000000u; }},
      {"super8", [] {
         Reffects& e = mv.effects;
         e.super8_on = true;
         e.super8_flicker = 2;
         e.super8_blotch = 2;
         auto& b = e.super8_blotches[1];
         b[1] = {100, 100}, b[2] = {130, 95}, b[3] = {130, 130}, b[4] = {95, 130};
       }},
      {"whiteflash", [] { mv.effects.whiteflash_alpha = 128; }},
      {"pixelate", [] { mv.effects.pixelate_on = true, mv.effects.pixelate_level = 1; }},
      {"warpspeed", [] { mv.effects.warpspeed_on = true, mv.effects.warpspeed_strength = 62; }},
      {"heat", [] {
         Reffects& e = mv.effects;
         e.heat_on = true;
         for (int y = 0; y <= height; ++y) e.heat_rows[y] = static_cast<Byte>(1 + (y / 7) % 2);
       }},
      {"underwater", [] { mv.effects.underwater_on = true, mv.effects.underwater_counter = 9; }},
      {"bloom", [] {
         Reffects& e = mv.effects;
         e.bloom_type = 1, e.bloom_alpha = 0x20000000u, e.bloom_intensity = 1.0;
       }},
      {"motionblur", [] {
         Reffects& e = mv.effects;
         e.motionblur_on = true, e.motionblur_flag = true;
         if (e.motionblur_count1 < 1) e.motionblur_count1 = 1;
         e.motionblur_count2 = 20, e.motionblur_alpha = 0x40000000u;
       }},
      {"transition-fadeblack", [] {
         mv.transitionstyle = 1, mv.fadestate = FadeState::fadein, mv.fadevalue = 128;
       }},
      {"transition-blend", [] {
         mv.transitionstyle = 6, mv.fadestate = FadeState::fadein, mv.fadevalue = 128;
       }},
  };
  return list;
}

void alloff() {
  const int slot = mv.effects.motionblur_count1;
  mv.effects = Reffects{};
  mv.effects.motionblur_count1 = slot;
  mv.transitionstyle = 0;
  mv.fadestate = FadeState::voll;
  mv.fadevalue = 255;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> only(argv + 1, argv + argc);
  auto wanted = [&](const std::string& name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  imagelist().clear();
  figure::OffscreenGl gl = figure::offscreengl(imagelist(), width, height, "effects figure");
  if (!gl) return 1;
  auto& canvas = gl.canvas;
  buildroom(*canvas);

  // One finished frame: its passes, the composition into the window, and the
  // device's work waited for.
  auto finished = [&](const std::function<void()>& passes) {
    passes();
    canvas->beginwindow(0xFF000000u, true);
    composeframe(*canvas);
    canvas->flush();
    glFinish();
    mv.frameparity ^= 1;
  };
  auto plain = [&] {
    const int p2 = mv.frameparity ^ 1;
    canvas->begintarget(mv.scenetarget + p2, 0, true);
    renderscene(*canvas, false);
    canvas->begintarget(mv.overlaytarget + p2, 0, true);
    renderoverlay(*canvas);
  };
  auto passes = [&] { renderpasses(*canvas, false); };
  auto frames = [&](const std::function<void()>& on, const std::function<void()>& draw) {
    return [&, on, draw] {
      for (int i = 0; i < framesperrun; ++i) {
        on();
        finished(draw);
      }
    };
  };
  const auto nothing = [] {};
  const auto plainframes = frames(nothing, plain);

  // The first frames with each target pay for its storage: one untimed round.
  plainframes();
  frames(nothing, passes)();
  for (const Setting& s : settings()) {
    frames(s.on, passes)();
    alloff();
  }

  bool holds = true;
  if (wanted("off"))
    holds = figure::print("effects.off", figure::ratio(runs, frames(nothing, passes), plainframes),
                          offgoal);
  for (const Setting& s : settings()) {
    if (!wanted(s.name)) continue;
    const double r = figure::ratio(runs, frames(s.on, passes), [&] {
      alloff();
      plainframes();
    });
    alloff();
    holds &= figure::print(std::string("effects.") + s.name, r, goal);
  }
  canvas.reset();
  resetmainvars();
  resethostvars();
  return holds ? 0 : 1;
}
