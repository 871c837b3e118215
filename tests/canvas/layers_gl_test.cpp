// Stacks of layers on the OpenGL canvas (offscreen driver): drawn in one pass,
// a stack gives the picture its layers give drawn one after the other, for
// every blend, over a known (just cleared) and an unknown destination, with
// moved, scaled, flipped and mirrored layers, row shift tables and reductions
// drawn mip-mapped; and the stacks one pass cannot draw still draw right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "platform/layerplan.h"

using namespace qv;

namespace {

constexpr int side = 64;
constexpr int w = 48, h = 40;  // the stored area of each target

class LayersGlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    GlWindowOptions options;
    options.width = w;
    options.height = h;
    options.hidden = true;
    window_ = GlWindow::open(options, error).release();
    ASSERT_NE(window_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    std::string error;
    canvas = GlCanvas::create(images, w, h, error);
    ASSERT_NE(canvas, nullptr) << error;
    canvas->setonepass(GlCanvas::OnePass::always);
    first = canvas->addtargets(6, side, w, h);
    for (int i = 0; i < 2; ++i) fill(first + i, 17u * static_cast<unsigned>(i + 1), true);
  }
  void TearDown() override { canvas.reset(); }

  // Pixels of every colour and of alphas from 0 to opaque (opaque only with
  // opaque set), the same for the same seed.
  void fill(int target, std::uint32_t seed, bool translucent) {
    Image img(w, h);
    std::uint32_t x = seed * 2654435761u + 1;
    static constexpr std::uint32_t alphas[] = {0, 0x30, 0x80, 0xC8, 0xFF, 0xFF};
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < w; ++c) {
        x = x * 1664525u + 1013904223u;
        const std::uint32_t a = translucent ? alphas[(x >> 8) % 6] : 0xFFu;
        img.setargb(c, y, a << 24 | (x >> 8 & 0xFFFFFFu));
      }
    const int id = images.add(std::move(img), "", false);
    const bool filtered = canvas->antialias();
    canvas->setantialias(false);
    canvas->begintarget(target, 0, true);
    canvas->setalphatest(false);
    canvas->useimage(id, rectquad(0, 0, w, h));
    canvas->texmap(rectquad(0, 0, w, h), colors4(0xFFFFFFFFu), beNormal);
    canvas->setalphatest(true);
    canvas->setantialias(filtered);
    canvas->flush();
  }

  // The stack drawn once in one pass and once layer by layer, each into a
  // target begun as begin says; the largest channel difference between them.
  int difference(const std::vector<Layer>& layers, bool cleared, int& passes) {
    const int a = first + 2, b = first + 3;
    auto draw = [&](int into, bool onepass) {
      if (cleared) {
        canvas->begintarget(into, 0, true);
      } else {
        fill(into, 99, false);
        canvas->begintarget(into, 0, false);
      }
      if (onepass)
        canvas->drawlayers(layers);
      else
        canvas->Canvas::drawlayers(layers);
      canvas->flush();
    };
    const int before = canvas->onepassstacks();
    draw(a, true);
    passes = canvas->onepassstacks() - before;
    draw(b, false);
    return largest(canvas->readtarget(a), canvas->readtarget(b));
  }

  static int largest(const Image& x, const Image& y) {
    int most = 0;
    for (std::size_t i = 0; i < x.pixels.size(); ++i)
      most = std::max(most, std::abs(x.pixels[i] - y.pixels[i]));
    return most;
  }

  static inline GlWindow* window_ = nullptr;
  ImageList images;
  std::unique_ptr<GlCanvas> canvas;
  int first = 0;
};

Quad whole() { return rectquad(0, 0, w, h); }
Quad moved(double dx, double dy) { return rectquad(dx, dy, w + dx, h + dy); }

TEST_F(LayersGlTest, OnePassGivesTheLayersPicture) {
  const int s0 = first, s1 = first + 1;
  std::vector<float> rows(h, NAN);
  for (int y = 0; y < h; ++y)
    if (y % 5 != 0) rows[static_cast<std::size_t>(y)] = y % 3 == 0 ? 0.5f : y % 3 == 1 ? -0.5f : 1.4f;
  std::vector<float> shortrows(h / 2, -1.0f);  // rows beyond a table are left out
  const struct {
    const char* name;
    std::vector<Layer> layers;
  } cases[] = {
      {"ghosts keeping the alpha",
       {{s0, whole(), moved(-0.15, 0.05), 0xBEFFFFFFu, beKeepAlpha, {}},
        {s1, whole(), moved(0.05, -0.15), 0xBEFFFFFFu, beKeepAlpha, {}}}},
      {"normal layers moved by whole and part pixels",
       {{s0, whole(), moved(1, -2), 0x80FF8040u, beNormal, {}},
        {s1, whole(), moved(0.7, 0.3), 0xFFFFFFFFu, beNormal, {}},
        {s0, whole(), whole(), 0x40FFFFFFu, beUnknown, {}}}},
      {"bloom: grown layers added",
       {{s0, whole(), whole(), 0xFFFFFFFFu, beNormal, {}},
        {s1, whole(), rectquad(-4, -4, w + 4, h + 4), 0x30FFFFFFu, beAdd, {}},
        {s1, whole(), rectquad(-8, -8, w + 8, h + 8), 0x30FFFFFFu, beSrcColorAdd, {}},
        {s0, whole(), rectquad(-12, -12, w + 12, h + 12), 0x30FFFFFFu, beAdd, {}}}},
      {"every other blend",
       {{s0, whole(), whole(), 0xFFFFFFFFu, beNormal, {}},
        {s1, whole(), moved(0.5, 0), 0xC0FFFFFFu, beShadow, {}},
        {s1, whole(), moved(-1, 1), 0xFFFFFFFFu, beMultiply, {}},
        {s0, whole(), moved(2, 0), 0x90FFFFFFu, beInvMultiply, {}},
        {s1, whole(), moved(0, 0.25), 0xFF80C0FFu, beSrcColor, {}},
        {s0, whole(), moved(3, 3), 0x60FFFFFFu, beEraser, {}},
        {s1, whole(), moved(-0.3, 0), 0xA0FFFFFFu, beKeepAlpha, {}},
        {s0, whole(), whole(), 0x80FFFFFFu, 42, {}}}},
      {"flipped, mirrored and scaled",
       {{s0, whole(), rectquad(0, h, w, 0), 0xFFFFFFFFu, beNormal, {}},
        {s1, whole(), rectquad(w - 3, 2, 5, h - 1), 0xA0FFFFFFu, beNormal, {}},
        {s0, rectquad(4, 4, 20, 20), rectquad(40, 30, 3, 1), 0xFFFFFFFFu, beMultiply, {}}}},
      {"row shift tables",
       {{s0, whole(), whole(), 0xFFFFFFFFu, beNormal, {}},
        {s1, whole(), whole(), 0x88FFFFFFu, beKeepAlpha, rows},
        {s0, whole(), whole(), 0xFFFFFFFFu, beNormal, shortrows}}},
  };
  for (const bool filtered : {true, false})
    for (const bool alphatest : {true, false})
      for (const bool cleared : {true, false})
        for (const auto& c : cases) {
          SCOPED_TRACE(std::string(c.name) + (filtered ? ", filtered" : ", point sampled") +
                       (alphatest ? "" : ", no alpha test") +
                       (cleared ? ", over a cleared target" : ", over a picture"));
          canvas->setantialias(filtered);
          canvas->setalphatest(alphatest);
          int passes = 0;
          const bool adds = std::string(c.name).starts_with("bloom");
          // Each blend rounds once: a channel may be off by one more now and then.
          EXPECT_LE(difference(c.layers, cleared, passes), 3);
          // Adding over a picture can leave the range midway, and point
          // sampling at texel edges is the rasteriser's own: layer by layer.
          const std::string name = c.name;
          const bool edges = !filtered && !name.starts_with("ghosts") && !name.starts_with("normal");
          EXPECT_EQ(passes, (!cleared && adds) || edges ? 0 : 1);
        }
}

// A mip-mapped reduction by 2, 4 or 8 is the mean of each block.
TEST_F(LayersGlTest, ReductionsDrawnMipMappedInOnePass) {
  canvas->setmipmapping(true);
  for (const int d : {2, 4, 8}) {
    for (const bool filtered : {true, false}) {
      SCOPED_TRACE("by " + std::to_string(d) + (filtered ? ", filtered" : ", point sampled"));
      canvas->setantialias(filtered);
      const std::vector<Layer> layers{{first, rectquad(0, 0, 48, 40),
                                       rectquad(0, 0, 48 / d, 40 / d), 0xFFFFFFFFu, beNormal, {}}};
      int passes = 0;
      // Mip-maps round at each level, the mean once.
      EXPECT_LE(difference(layers, true, passes), 2);
      EXPECT_EQ(passes, 1);
    }
  }
  // Not a whole block per pixel: mip-maps, layer by layer.
  const std::vector<Layer> uneven{
      {first, rectquad(0, 0, 48, 40), rectquad(0, 0, 15, 13), 0xFFFFFFFFu, beNormal, {}}};
  int passes = 0;
  EXPECT_EQ(difference(uneven, true, passes), 0);
  EXPECT_EQ(passes, 0);
}

// By default only reductions are drawn in one pass: the plain passes cost
// less than the layer program's per layer.
TEST_F(LayersGlTest, ByDefaultOnlyReductionsInOnePass) {
  canvas->setonepass(GlCanvas::OnePass::reductions);
  canvas->setmipmapping(true);
  const std::vector<Layer> moved2{{first, whole(), moved(0.5, 0), 0x80FFFFFFu, beNormal, {}},
                                  {first + 1, whole(), whole(), 0x80FFFFFFu, beNormal, {}}};
  const std::vector<Layer> halved{
      {first, whole(), rectquad(0, 0, w / 2, h / 2), 0xFFFFFFFFu, beNormal, {}}};
  int passes = 0;
  EXPECT_EQ(difference(moved2, false, passes), 0);
  EXPECT_EQ(passes, 0);
  EXPECT_LE(difference(halved, true, passes), 2);
  EXPECT_EQ(passes, 1);
  canvas->begintarget(first + 2, 0, true);
  canvas->layerover(first + 2, first + 4, whole(), {});
  EXPECT_EQ(canvas->onepassstacks(), 1);
}

// Into the window, just cleared to black: what the frame's composition draws.
TEST_F(LayersGlTest, WindowJustClearedIsAKnownDestination) {
  const std::vector<Layer> layers{
      {first, whole(), rectquad(w, 0, 0, h), 0xFFFFFFFFu, beNormal, {}},
      {first + 1, whole(), rectquad(-4, -4, w + 4, h + 4), 0x40FFFFFFu, beAdd, {}},
      {first + 1, whole(), whole(), 0xFFFFFFFFu, beNormal, {}}};
  auto shot = [&](bool onepass) {
    canvas->beginwindow(0xFF000000u, true);
    if (onepass)
      canvas->drawlayers(layers);
    else
      canvas->Canvas::drawlayers(layers);
    return canvas->readwindow();
  };
  const Image one = shot(true);
  EXPECT_EQ(canvas->onepassstacks(), 1);
  EXPECT_LE(largest(one, shot(false)), 2);
}

// A layer of the target drawn into is left out, as texmap leaves it out; so is
// one of a target that names nothing.
TEST_F(LayersGlTest, LayersOfTheSurfaceItselfOrOfNoTargetAreLeftOut) {
  const int into = first + 2;
  const std::vector<Layer> layers{{into, whole(), moved(1, 0), 0xFFFFFFFFu, beNormal, {}},
                                  {first, whole(), whole(), 0x80FFFFFFu, beNormal, {}},
                                  {999, whole(), whole(), 0xFFFFFFFFu, beNormal, {}}};
  canvas->begintarget(first + 3, 0, true);
  canvas->Canvas::drawlayers({&layers[1], 1});
  canvas->begintarget(into, 0, true);
  canvas->drawlayers(layers);
  EXPECT_EQ(canvas->onepassstacks(), 1);
  EXPECT_LE(largest(canvas->readtarget(into), canvas->readtarget(first + 3)), 1);
}

// A translucent picture laid over itself from its copy, as heat and underwater
// lay the scene: the copy holds what a normal blend into a cleared target
// leaves (colour times alpha, alpha squared), and only the area copied.
TEST_F(LayersGlTest, TargetLaidOverItselfInOnePass) {
  std::vector<float> rows(h, NAN), back(h, 0.5f);
  for (int y = 0; y < h; ++y)
    if (y % 4 != 1) rows[static_cast<std::size_t>(y)] = y % 2 ? 0.7f : 1.4f;
  const int copy = first + 4, copy2 = first + 5;
  const Quad area = rectquad(0, 0, w - 8, h - 4);
  const struct {
    const char* name;
    std::vector<Layer> layers;  // of copy
  } cases[] = {
      {"heat", {{copy, whole(), whole(), 0x88FFFFFFu, beKeepAlpha, rows}}},
      {"underwater",
       {{copy, whole(), whole(), 0xFFFFFFFFu, beNormal, rows},
        {copy, whole(), whole(), 0xFFFFFFFFu, beNormal, back},
        {first + 1, whole(), moved(-1, 0), 0x80FFFFFFu, beNormal, {}}}},
      {"nothing over it", {}},
  };
  for (const bool filtered : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (filtered ? ", filtered" : ", point sampled"));
      canvas->setantialias(filtered);
      const int a = first + 2, b = first + 3;
      fill(a, 5, true);
      fill(b, 5, true);
      const int before = canvas->onepassstacks();
      canvas->layerover(a, copy, area, c.layers);
      // Half-pixel shifts meet texel edges: point sampled, layer by layer.
      const bool edges = !filtered && std::string(c.name) == "underwater";
      EXPECT_EQ(canvas->onepassstacks(), before + (edges ? 0 : 1));
      // Drawing goes on into the target laid over.
      canvas->fillrect(0, 0, 1, 1, 0xFF112233u, beNormal);
      std::vector<Layer> other = c.layers;
      for (Layer& l : other)
        if (l.target == copy) l.target = copy2;
      canvas->Canvas::layerover(b, copy2, area, other);
      canvas->fillrect(0, 0, 1, 1, 0xFF112233u, beNormal);
      const Image one = canvas->readtarget(a);
      EXPECT_EQ(one.argb(0, 0), 0xFF112233u);
      EXPECT_LE(largest(one, canvas->readtarget(b)), 2);
    }
}

TEST(LayerPlan, OnlyUprightRectanglesAndWholeBlockReductions) {
  const Quad sq = rectquad(0, 0, 64, 32);
  const struct {
    const char* name;
    Quad source, dest;
    bool mipmapping;
    bool planned;
    int grid;
  } cases[] = {
      {"moved", sq, rectquad(0.5, -1, 64.5, 31), true, true, 0},
      {"mirrored", sq, rectquad(64, 0, 0, 32), true, true, 0},
      {"a skewed quad", sq, Quad{{{0, 0}, {64, 2}, {64, 32}, {0, 32}}}, true, false, 0},
      {"an empty one", sq, rectquad(0, 0, 0, 32), true, false, 0},
      {"halved", sq, rectquad(0, 0, 32, 16), true, true, 1},
      {"an eighth", sq, rectquad(0, 0, 8, 4), true, true, 4},
      {"halved without mip-maps", sq, rectquad(0, 0, 32, 16), false, true, 0},
      {"halved from an odd corner", rectquad(1, 0, 65, 32), rectquad(0, 0, 32, 16), true, false,
       0},
      {"reduced by 3", sq, rectquad(0, 0, 64.0 / 3, 32.0 / 3), true, false, 0},
      {"halved one way only", sq, rectquad(0, 0, 32, 32), true, false, 0},
  };
  for (const auto& c : cases) {
    const Layer l{0, c.source, c.dest, 0xFFFFFFFFu, beNormal, {}};
    const auto plan = planlayer(l, c.mipmapping);
    EXPECT_EQ(plan.has_value(), c.planned) << c.name;
    if (plan) {
      EXPECT_EQ(plan->grid, c.grid) << c.name;
    }
  }
}

}  // namespace
