// One frame of a full room at 1920x1080 (200 objects, 127 characters, a
// parallax layer, 300 particles) drawn by the world pass, against the same
// quads handed to the same canvas in a plain loop: the ratio is what the
// renderer adds over the canvas's own work. Measured on a canvas that batches
// vertices as the OpenGL canvas does on the CPU side, and on the OpenGL canvas
// itself when an offscreen context can be made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/mainvars.h"
#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "platform/nullcanvas.h"
#include "platform/recordingcanvas.h"
#include "render/worldrender.h"

namespace {

using namespace qv;

constexpr int sw = 1920, sh = 1080;

int addimage(const std::string& key, int w, int h) {
  static int slot = 0;
  if (key.empty()) return slot = 0;
  Rimg& img = mv.imagetable[++slot];
  img.id = imagelist().add(Image(w, h), key, false);
  img.name = key;
  img.width = w;
  img.height = h;
  return slot;
}

void buildfullroom() {
  resetmainvars();
  imagelist().clear();
  addimage("", 0, 0);
  mv.screenwidth = sw;
  mv.screenheight = sh;
  mv.cellsize = sh / 24;
  mv.gamestate = GameState::ingame;
  mv.fadestate = FadeState::voll;
  mv.currentroom = 1;
  mv.roomcount = 1;
  Rroom& room = mv.rooms[1];
  room.name = "hall";
  room.width = 2400;
  room.position = {200, 0};
  room.deepline1 = 4;
  room.deepline2 = 20;
  room.zoomfactor = 3;
  room.lightist[1] = 230;
  room.lightist[2] = 210;
  room.lightist[3] = 190;
  room.paraimage = "sky";
  room.mainimage = "hall";
  addimage("roo_sky", sw, sh);
  addimage("roo_hall", 2400, sh);

  for (int i = 1; i <= maxroomobjs; ++i) {
    const std::string name = "thing" + std::to_string(i);
    addimage("roo_" + name, 64, 64);
    Rframe& f = mv.gameobjs[i].frame.edit()[1][1];
    f.image1 = name;
    Rroomobj& o = room.objekt.edit()[i];
    o.instance = name;
    o.sourcenum = i;
    o.zustand = 1;
    o.ani_pos[1] = 1;
    o.viewstyle = i % 3;
    o.viewpoint = 1 + i % 48;
    o.position = {static_cast<float>((i * 97) % 2300), static_cast<float>((i * 53) % 1000)};
    o.lightist.fill(255);
    o.alphaist = 255;
  }
  room.maxobj = maxroomobjs;

  for (int t = 1; t <= 10; ++t) {
    Rcharacter& c = mv.characters[t];
    c.middle[1] = {32, 128};
    c.width[1] = 64;
    c.frame.edit()[1][1].image1 = "walk";
  }
  for (int i = 1; i <= 127; ++i) {
    addimage("cha" + std::to_string(i) + "_walk", 64, 128);
    Rroomchar& rc = mv.roomchars[i];
    rc.instance = "person" + std::to_string(i);
    rc.iswhere = "hall";
    rc.sourcenum = 1 + i % 10;
    rc.aktion = 1;
    rc.anipos[1] = 1;
    rc.charzoom_ist = 100;
    rc.lightist.fill(255);
    rc.startdirection = static_cast<Byte>(1 + i % 8);
    rc.position = {static_cast<float>((i * 131) % 2300), static_cast<float>(100 + (i * 37) % 980)};
  }

  addimage("par_dot", 8, 8);
  mv.gameobjs[maxroomobjs + 1].frame.edit()[1][1].image1 = "dot";
  mv.particlesetup.view = 2;
  for (int i = 1; i <= 300; ++i) {
    Rparticle& p = mv.particles[i];
    p.active = true;
    p.objtype = maxroomobjs + 1;
    p.state = 1;
    p.anipositions[1] = 1;
    p.x = (i * 61) % sw;
    p.y = (i * 29) % sh;
    p.angle = i * 0.1;
  }
}

// The CPU side of a batching canvas: every quad becomes four vertices with
// texture coordinates and a colour.
class BatchingCanvas : public NullCanvas {
 public:
  using NullCanvas::NullCanvas;
  void beginwindow(std::uint32_t, bool) override { vertices_.clear(); }
  void useimage(int image, const Quad& source) override {
    const ImageListEntry* e = imagelist().item(image);
    w_ = e ? static_cast<float>(e->image.width) : 0.0f;
    h_ = e ? static_cast<float>(e->image.height) : 0.0f;
    source_ = source;
  }
  void texmap(const Quad& dest, const Colors4& colors, int blend) override {
    if (w_ <= 0 || h_ <= 0) return;
    for (int k = 0; k < 4; ++k)
      vertices_.push_back({dest[k].x, dest[k].y, source_[k].x / w_, source_[k].y / h_, colors[k],
                           blend});
  }
  std::size_t count() const { return vertices_.size(); }

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint32_t colour;
    int blend;
  };
  std::vector<Vertex> vertices_;
  Quad source_{};
  float w_ = 0, h_ = 0;
};

// The quads of one frame, as the world pass draws them.
std::vector<CanvasOp> recordframe() {
  RecordingCanvas recorder(sw, sh);
  renderscene(recorder);
  return recorder.ops(CanvasOp::texmap);
}

void replay(Canvas& canvas, const std::vector<CanvasOp>& ops) {
  for (const CanvasOp& op : ops) {
    if (op.texture.kind == TextureRef::target)
      canvas.usetarget(op.texture.index, op.source);
    else
      canvas.useimage(op.texture.index, op.source);
    canvas.texmap(op.quad, op.colors, op.blend);
  }
}

// Frames drawn by the world pass and by the plain loop, alternately, each run
// ended with `finish` (a read-back that waits for the device, where there is one).
template <class Finish>
void measure(benchmark::State& state, Canvas& canvas, int framesperrun, Finish finish) {
  const std::vector<CanvasOp> ops = recordframe();
  using clock = std::chrono::steady_clock;
  double enginetime = 0, plaintime = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    for (int i = 0; i < framesperrun; ++i) {
      canvas.beginwindow(0xFF000000u, true);
      renderscene(canvas);
    }
    finish();
    const auto t1 = clock::now();
    for (int i = 0; i < framesperrun; ++i) {
      canvas.beginwindow(0xFF000000u, true);
      replay(canvas, ops);
    }
    finish();
    const auto t2 = clock::now();
    enginetime += std::chrono::duration<double>(t1 - t0).count();
    plaintime += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = static_cast<double>(state.iterations()) * framesperrun;
  state.counters["quads"] = static_cast<double>(ops.size());
  state.counters["engine_us_per_frame"] = enginetime / frames * 1e6;
  state.counters["plain_us_per_frame"] = plaintime / frames * 1e6;
  state.counters["engine_to_plain_ratio"] = enginetime / plaintime;
}

void BM_FullRoomFrameOnBatchingCanvas(benchmark::State& state) {
  buildfullroom();
  BatchingCanvas canvas(sw, sh);
  measure(state, canvas, 20, [&] { benchmark::DoNotOptimize(canvas.count()); });
}
BENCHMARK(BM_FullRoomFrameOnBatchingCanvas)->Unit(benchmark::kMillisecond);

void BM_FullRoomFrameOnOpenGl(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  GlWindowOptions options;
  options.title = "render bench";
  options.width = sw;
  options.height = sh;
  options.hidden = true;
  std::unique_ptr<GlWindow> window = GlWindow::open(options, error);
  std::unique_ptr<GlCanvas> canvas;
  if (window) canvas = GlCanvas::create(imagelist(), sw, sh, error);
  if (!canvas) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  buildfullroom();
  measure(state, *canvas, 5, [&] {
    canvas->flush();
    benchmark::DoNotOptimize(canvas->readwindow());
  });
}
BENCHMARK(BM_FullRoomFrameOnOpenGl)->Unit(benchmark::kMillisecond);

}  // namespace
