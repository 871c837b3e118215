// Composing a full 1920 x 1080 frame from the scene and interface targets,
// against a plain copy of the same two targets into the window, on the OpenGL
// canvas: frames per second of each and their ratio (composition / copy, so 1
// means composing costs nothing extra). A second ratio has the heaviest
// effects on: the six bloom layers and the four motion-blur ghosts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "gamedata/mainvars.h"
#include "host/compose.h"
#include "host/device.h"
#include "host/hostvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"

namespace {

constexpr int width = 1920, height = 1080;

void BM_ComposeFrameAgainstPlainCopy(benchmark::State& state) {
  // With the overwrite flag at 0, the offscreen SDL driver is used only when SDL_VIDEODRIVER is
  // not already set, so the benchmark runs without a display but a caller can still pick another
  // driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  qv::GlWindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  auto window = qv::GlWindow::open(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  qv::ImageList images;
  auto canvas = qv::GlCanvas::create(images, width, height, error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Shared game and host state is reset first so that composition sees only the screen values set
  // below; the same resets at the end leave nothing behind for later benchmarks.
  qv::resetmainvars();
  qv::resethostvars();
  qv::mv.screenwidth = width;
  qv::mv.screenheight = height;
  qv::mv.viewport = {0, 0, width, height};
  qv::hv().monitorwidth = width;
  qv::hv().monitorheight = height;
  qv::mv.gamestate = "ingame";
  qv::mv.fadestate = qv::FadeState::voll;
  // The render targets are created only after the screen fields above hold 1920 x 1080.
  qv::createrendertargets(*canvas);
  // The top half of both the scene and the overlay target gets one opaque colour over a cleared
  // target, and the lower half stays at 0. This gives the copy and the composition the same
  // content to read.
  for (int t : {qv::mv.scenetarget, qv::mv.overlaytarget}) {
    canvas->begintarget(t, 0, true);
    canvas->fillrect(0, 0, width, height / 2, 0xFF336699, qv::beNormal);
  }
  // Five consecutive targets from ghosttarget on are cleared to opaque dark grey, so they hold
  // defined pixels before the heavy pass reads any of them.
  for (int g = 0; g < 5; ++g) canvas->begintarget(qv::mv.ghosttarget + g, 0xFF202020, true);

  const qv::Quad whole = qv::rectquad(0, 0, width, height);
  // Each timed frame includes the window clear, the draw, the flush and the present. All three
  // variants pay the same fixed costs, and only the draw differs.
  auto timed = [&](const std::function<void()>& draw) {
    const auto t0 = std::chrono::steady_clock::now();
    canvas->beginwindow(0xFF000000, true);
    draw();
    canvas->flush();
    window->present();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  // The plain copy draws each target as one whole-window textured quad, with white vertex colours
  // in the normal blend, so the pixels are not tinted.
  auto copy = [&] {
    canvas->usetarget(qv::mv.scenetarget, whole);
    canvas->texmap(whole, qv::colors4(0xFFFFFFFF), qv::beNormal);
    canvas->usetarget(qv::mv.overlaytarget, whole);
    canvas->texmap(whole, qv::colors4(0xFFFFFFFF), qv::beNormal);
  };
  auto compose = [&] { qv::composeframe(*canvas); };
  // Effects are reset to Reffects{} after the frame, so the next iteration's plain composition
  // runs with every effect off.
  auto heavy = [&] {
    qv::Reffects& e = qv::mv.effects;
    e.bloom_type = 1;
    e.bloom_alpha = 0x20000000u;
    e.bloom_intensity = 1.0;
    e.motionblur_on = true;
    e.motionblur_alpha = 0x40000000u;
    e.motionblur_count1 = 1;
    e.motionblur_count2 = 20;
    qv::composeframe(*canvas);
    e = qv::Reffects{};
  };

  double copytime = 0, composetime = 0, heavytime = 0;
  for (auto _ : state) {
    copytime += timed(copy);
    composetime += timed(compose);
    heavytime += timed(heavy);
  }
  // The frame rate is iterations over total seconds. For example, 100 iterations taking 0.5 s of
  // copies give copy_fps 200. The ratios divide total times, so composetime 0.6 against copytime
  // 0.5 gives 1.2.
  const double n = static_cast<double>(state.iterations());
  state.counters["copy_fps"] = n / copytime;
  state.counters["compose_fps"] = n / composetime;
  state.counters["effects_fps"] = n / heavytime;
  state.counters["compose_per_copy"] = composetime / copytime;
  state.counters["effects_per_copy"] = heavytime / copytime;
  // The canvas is released before the state resets.
  canvas.reset();
  qv::resetmainvars();
  qv::resethostvars();
}
BENCHMARK(BM_ComposeFrameAgainstPlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
