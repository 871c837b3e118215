// Whole frames at 1920 x 1080 on the OpenGL canvas, each screen effect and
// transition on in turn, against the same frame with every effect off: the
// ratio is what the effect adds. A further ratio compares the effects-off frame
// with the world pass, interface pass and composition drawn without the frame's
// effect steps, which is the frame as it was before the effects were drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/frametick.h"
#include "host/hostvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "render/effectpasses.h"
#include "render/overlayrender.h"
#include "render/worldrender.h"

namespace {

using namespace qv;

constexpr int width = 1920, height = 1080;

// Builds a one-room scene at window size. It has a generated picture, the render targets, and the
// noise, colour-noise, scanline and fade targets filled before any timing starts.
void buildroom(Canvas& canvas) {
  resetmainvars();
  resethostvars();
  mv.screenwidth = width;
  mv.screenheight = height;
  mv.viewport = {0, 0, width, height};
  hv().monitorwidth = width;
  hv().monitorheight = height;
  mv.gamestate = "ingame";
  mv.fadestate = FadeState::voll;
  mv.currentroom = 1;
  mv.roomcount = 1;
  mv.rooms[1].name = "hall";
  mv.rooms[1].lightist.fill(255);
  mv.rooms[1].mainimage = "hall";
  // Each pixel is opaque, and its low 24 bits are (x*7) xor (y*13). For example, x=1, y=1 gives
  // 7^13 = 10, so the pixel is 0xFF00000A. The largest value is under 16384, so it never reaches
  // the alpha byte.
  Image picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setargb(x, y, 0xFF000000u | ((x * 7) ^ (y * 13)));
  Rimg& image = mv.imagetable[1];
  // The picture goes into the global image list under "roo_hall", and image table slot 1 records
  // the returned id and its size.
  image.id = imagelist().add(std::move(picture), "roo_hall", false);
  image.name = "roo_hall";
  image.width = width;
  image.height = height;
  createrendertargets(canvas);
  // Eight noise targets and eight colour-noise targets are each drawn once here, at setup, rather
  // than inside the timed frames.
  for (int i = 0; i < 8; ++i) {
    canvas.begintarget(mv.noisetarget + i, 0, true);
    noiserender(canvas);
    canvas.begintarget(mv.colornoisetarget + i, 0, true);
    colornoiserender(canvas);
  }
  canvas.begintarget(mv.scanlinetarget, 0, true);
  scanlinerender(canvas);
  // The fade target is cleared to an opaque colour rather than left empty.
  canvas.begintarget(mv.fadetarget, 0xFF446688u, true);
}

// The name becomes the counter's prefix; on() only changes mv fields, which the caller resets
// after each frame.
struct Setting {
  const char* name;
  std::function<void()> on;
};

// The list is built once, on the first call. There are 15 entries, and each turns on one effect or
// transition.
const std::vector<Setting>& settings() {
  static const std::vector<Setting> list = {
      {"fog", [] { mv.effects.fog_alphaist = 0x60000000u; }},
      {"noise", [] { mv.effects.noise_alphaist = 0x60000000u; }},
      {"colornoise", [] { mv.effects.colornoise_alphaist = 0x60000000u; }},
      {"scanlines", [] { mv.effects.scanlines_on = true, mv.effects.scanlines_alpha = 0x60000000u; }},
      {"monitor", [] { mv.effects.monitor_on = true, mv.effects.monitor_alpha = 0x50000000u; }},
      {"super8", [] {
         Reffects& e = mv.effects;
         e.super8_on = true;
         e.super8_blotch = 2;
         auto& b = e.super8_blotches[1];
         // Points 1 to 4 of blotch entry 1 form a small quadrilateral spanning about 95 to 130 on
         // both axes.
         b[1] = {100, 100}, b[2] = {130, 95}, b[3] = {130, 130}, b[4] = {95, 130};
       }},
      {"whiteflash", [] { mv.effects.whiteflash_alpha = 128; }},
      {"pixelate", [] { mv.effects.pixelate_on = true, mv.effects.pixelate_level = 1; }},
      {"warpspeed", [] { mv.effects.warpspeed_on = true, mv.effects.warpspeed_strength = 62; }},
      {"heat", [] {
         Reffects& e = mv.effects;
         e.heat_on = true;
         // This fills rows 0 to height inclusive (1081 entries), alternating every 7 rows: rows
         // 0–6 get 1, rows 7–13 get 2, and so on.
         for (int y = 0; y <= height; ++y) e.heat_rows[y] = static_cast<Byte>(1 + (y / 7) % 2);
       }},
      {"underwater", [] { mv.effects.underwater_on = true, mv.effects.underwater_counter = 9; }},
      {"bloom", [] {
         Reffects& e = mv.effects;
         e.bloom_type = 1, e.bloom_alpha = 0x20000000u, e.bloom_intensity = 1.0;
       }},
      {"motionblur", [] {
         Reffects& e = mv.effects;
         e.motionblur_on = true, e.motionblur_flag = true, e.motionblur_count1 = 1;
         e.motionblur_count2 = 20, e.motionblur_alpha = 0x40000000u;
       }},
      {"transition-fadeblack", [] { mv.transitionstyle = 1, mv.fadestate = FadeState::fadein, mv.fadevalue = 128; }},
      {"transition-blend", [] { mv.transitionstyle = 6, mv.fadestate = FadeState::fadein, mv.fadevalue = 128; }},
  };
  return list;
}

void BM_EffectFramesAgainstPlainFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  GlWindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  auto window = GlWindow::open(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The global image list is cleared before the canvas is created on it, so it holds only this
  // room's picture.
  imagelist().clear();
  auto canvas = GlCanvas::create(imagelist(), width, height, error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  buildroom(*canvas);

  // Each timed frame runs the passes, composes into the window, flushes and reads the scene target
  // back, so the measured span includes the drawing that the read depends on. frameparity is then
  // flipped, so successive frames alternate between the two members of each target pair.
  auto timed = [&](const std::function<void()>& passes) {
    const auto t0 = std::chrono::steady_clock::now();
    passes();
    canvas->beginwindow(0xFF000000u, true);
    composeframe(*canvas);
    canvas->flush();
    benchmark::DoNotOptimize(canvas->readtarget(mv.scenetarget));
    mv.frameparity ^= 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  // The world and interface passes alone.
  auto bare = [&] {
    // The bare passes write to the pair member opposite the current parity. This is the same
    // member alternation the timed flip produces.
    const int p2 = mv.frameparity ^ 1;
    canvas->begintarget(mv.scenetarget + p2, 0, true);
    renderscene(*canvas, false);
    canvas->begintarget(mv.overlaytarget + p2, 0, true);
    renderoverlay(*canvas);
  };
  // The full frame runs renderpasses, with its effect steps, using whatever mv.effects holds at
  // that moment.
  auto frame = [&] { renderpasses(*canvas, false); };

  const std::vector<Setting>& list = settings();
  std::vector<double> times(list.size(), 0.0);
  // The first frames with each texture pay for its storage: one untimed round.
  timed(bare);
  timed(frame);
  for (const Setting& setting : list) {
    setting.on();
    timed(frame);
    mv.effects = Reffects{};
    mv.transitionstyle = 0;
    mv.fadestate = FadeState::voll;
  }
  double baretime = 0, offtime = 0;
  // Each iteration times the bare frame, the plain frame, then every setting in list order, giving
  // 17 frames an iteration.
  for (auto _ : state) {
    baretime += timed(bare);
    offtime += timed(frame);
    for (std::size_t i = 0; i < list.size(); ++i) {
      list[i].on();
      times[i] += timed(frame);
      mv.effects = Reffects{};
      mv.transitionstyle = 0;
      mv.fadestate = FadeState::voll;
      // fadevalue returns to 255 after the transition settings set it to 128.
      mv.fadevalue = 255;
    }
  }
  // A per-setting ratio of 1.1 means that setting adds 10% to the plain frame. off_per_bare shows
  // what the effect steps cost with every effect off.
  state.counters["off_per_bare"] = offtime / baretime;
  for (std::size_t i = 0; i < list.size(); ++i)
    state.counters[std::string(list[i].name) + "_per_off"] = times[i] / offtime;
  canvas.reset();
  resetmainvars();
  resethostvars();
}
// A fixed 5 iterations give 85 timed frames, besides the warm-up round.
BENCHMARK(BM_EffectFramesAgainstPlainFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
