// The parts of the canvas that need no device: target sizes, the recording
// canvas the renderer tests use, the image list and antialiased-line pixels.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/canvas.h"
#include "platform/imagelist.h"
#include "platform/recordingcanvas.h"
#include "platform/wuline.h"

using namespace qv;

namespace {

TEST(CanvasLogic, SceneTargetsAreThePowerOfTwoOfTheLargerSideAtLeast1024) {
  const struct {
    int w, h, side;
  } cases[] = {{320, 200, 1024}, {1024, 768, 1024}, {1025, 600, 2048}, {1280, 720, 2048},
               {1920, 1080, 2048}, {800, 2050, 4096}, {0, 0, 1024}};
  for (const auto& c : cases) EXPECT_EQ(scenetargetside(c.w, c.h), c.side) << c.w << "x" << c.h;
}

TEST(CanvasLogic, TheDeviceNameKeepsTheVersionAndTheRendererInAFewWords) {
  const struct {
    const char *version, *renderer, *shown;
  } cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6", "llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGL 4.5, llvmpipe"},
      {"4.6.0 NVIDIA 535.54.03", "NVIDIA GeForce GTX 1080/PCIe/SSE2", "OpenGL 4.6, NVIDIA GeForce GTX 1080"},
      {"4.6 (Core Profile) Mesa 23.1.2", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
       "OpenGL 4.6, Mesa Intel(R) UHD Graphics 620"},
      {"3.3", "A renderer whose name goes on and on past any width", "OpenGL 3.3, A renderer whose name goes on"},
      {"", "", "OpenGL"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortdevicename(c.version, c.renderer), c.shown) << c.renderer;
}

TEST(CanvasLogic, RecordingCanvasKeepsTheTextureInUseWithEachTexmap) {
  RecordingCanvas canvas(640, 480);
  const int first = canvas.addtargets(2, 1024);
  EXPECT_EQ(canvas.addtargets(8, 512), first + 2);
  EXPECT_EQ(canvas.targetside(first + 2), 512);
  EXPECT_EQ(canvas.targetside(first + 10), 0);

  canvas.begintarget(first + 1, 0, true);
  canvas.setantialias(false);
  canvas.usetarget(first, boundsquad(0, 0, 320, 200));
  canvas.texmap(boundsquad(0, 0, 640, 400), colors4(0xFFFFFFFF), beNormal);
  canvas.useimage(7, boundsquad(1, 0, 8, 16));
  canvas.texmap(boundsquad(10, 10, 8, 16), colors4(0x80FFFFFF), beAdd);
  canvas.fillrect(0, 0, 10, 5, 0xFF000000, beEraser);

  ASSERT_EQ(canvas.ops().size(), 5u);
  EXPECT_EQ(canvas.ops()[0].kind, CanvasOp::begintarget);
  EXPECT_EQ(canvas.ops()[0].target, first + 1);
  EXPECT_FALSE(canvas.antialias());
  const auto maps = canvas.ops(CanvasOp::texmap);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].texture, (TextureRef{TextureRef::target, first}));
  EXPECT_EQ(maps[0].source[2], (PointF{320, 200}));
  EXPECT_EQ(maps[1].texture, (TextureRef{TextureRef::image, 7}));
  EXPECT_EQ(maps[1].blend, beAdd);
  const auto fill = canvas.ops(CanvasOp::fillrect);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_EQ(fill[0].quad, boundsquad(0, 0, 10, 5));
  EXPECT_EQ(fill[0].blend, beEraser);
}

// Coverage by pixel of a line, summed where the ends report a pixel twice.
std::map<std::pair<int, int>, float> coverage(PointF from, PointF to, float limit = 1000) {
  std::map<std::pair<int, int>, float> out;
  wulinepixels(from, to, limit, [&](int x, int y, float, float c) { out[{x, y}] += c; });
  return out;
}

TEST(CanvasLogic, WuLinesShareEachColumnOfALineBetweenTwoPixels) {
  auto flat = coverage({0, 3}, {8, 3});
  for (int x = 1; x < 8; ++x) EXPECT_FLOAT_EQ((flat[{x, 3}]), 1.0f) << x;
  EXPECT_FLOAT_EQ((flat[{0, 3}]), 0.5f);
  EXPECT_EQ(flat.count({4, 4}), 0u);

  // Steep and backwards: columns become rows, coverage still sums to 1 per row.
  auto steep = coverage({4.0f, 10.0f}, {1.0f, 0.0f});
  for (int y = 1; y < 10; ++y) {
    float sum = 0;
    for (const auto& [p, c] : steep)
      if (p.second == y) sum += c;
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << y;
  }

  // Along runs from the start point whichever way the line is walked.
  float firstalong = -1;
  wulinepixels({10, 0}, {0, 0}, 1000, [&](int x, int, float along, float) {
    if (x == 10) firstalong = along;
  });
  EXPECT_FLOAT_EQ(firstalong, 0.0f);

  // A line far longer than the surface is walked only across it; a point draws nothing.
  EXPECT_LT(coverage({0, 0}, {1e9f, 1}, 64).size(), 200u);
  EXPECT_TRUE(coverage({5, 5}, {5, 5}).empty());
}

}  // namespace
