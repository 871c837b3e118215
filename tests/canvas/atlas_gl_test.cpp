// Small images packed into the canvas's atlas: drawn from it they give the
// pixels their own textures give, byte for byte, whatever the filter, scale,
// turn, tint or blend; quads of many different images share one draw; pages
// grow, and images drawn beyond their edges or with mip-maps still show right.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/glcanvas.h"
#include "platform/imagelist.h"
#include "support/hiddenglwindow.h"

using namespace qv;

namespace {

constexpr int windowside = 64;

class AtlasTest : public test::HiddenGlWindowTest<windowside, windowside> {
 protected:
  void SetUp() override { ASSERT_NE(window_, nullptr); }
};

std::unique_ptr<GlCanvas> makecanvas(ImageList& images) {
  std::string error;
  auto canvas = GlCanvas::create(images, windowside, windowside, error);
  EXPECT_NE(canvas, nullptr) << error;
  return canvas;
}

// Texels of every colour and alpha, different for each seed.
Image noise(int w, int h, std::uint32_t seed) {
  Image img(w, h);
  std::uint32_t v = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      v = v * 1664525u + 1013904223u;
      img.setargb(x, y, v);
    }
  return img;
}

Quad turned(float cx, float cy, float w, float h, float degrees) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  Quad q = boundsquad(-w / 2, -h / 2, w, h);
  for (PointF& p : q) p = PointF{cx + p.x * c - p.y * s, cy + p.x * s + p.y * c};
  return q;
}

struct DrawCase {
  const char* name;
  int image;  // into the sizes below
  Quad source;
  Quad dest;
  bool linear;
  bool mipmapping;
  std::uint32_t tint;
  int blend;
};

const int sizes[][2] = {{3, 2}, {7, 5}, {16, 16}, {33, 17}, {64, 48}};

const DrawCase drawcases[] = {
    {"copy", 1, boundsquad(0, 0, 7, 5), boundsquad(3, 4, 7, 5), true, false, 0xFFFFFFFF, 1},
    {"part copied", 3, boundsquad(5, 2, 20, 9), boundsquad(1, 1, 20, 9), false, false,
     0xFFFFFFFF, 1},
    {"half a pixel over", 1, boundsquad(0, 0, 7, 5), boundsquad(3.5f, 4.5f, 7, 5), true, false,
     0xFFFFFFFF, 1},
    {"twice as large", 0, boundsquad(0, 0, 3, 2), boundsquad(2, 2, 6, 4), true, false,
     0xFFFFFFFF, 1},
    {"stretched", 1, boundsquad(0, 0, 7, 5), boundsquad(0.25f, 1.75f, 23.1f, 16.3f), true, false,
     0xFFFFFFFF, 1},
    {"stretched, point filter", 1, boundsquad(0, 0, 7, 5), boundsquad(0.25f, 1.75f, 23.1f, 16.3f),
     false, false, 0xFFFFFFFF, 1},
    {"halved", 2, boundsquad(0, 0, 16, 16), boundsquad(1, 1, 8, 8), true, false, 0xFFFFFFFF, 1},
    {"shrunk, point filter", 4, boundsquad(0, 0, 64, 48), boundsquad(0.5f, 0, 27, 19), false,
     false, 0xFFFFFFFF, 1},
    {"part stretched", 3, boundsquad(1, 1, 9, 7), boundsquad(0, 0, 41, 29), true, false,
     0xFFFFFFFF, 1},
    {"turned", 3, boundsquad(0, 0, 33, 17), turned(30, 30, 40, 21, 33), true, false, 0xFFFFFFFF,
     1},
    {"tinted and translucent", 2, boundsquad(0, 0, 16, 16), boundsquad(2.3f, 3.1f, 37, 29), true,
     false, 0x80C0A0FF, 1},
    {"added", 1, boundsquad(0, 0, 7, 5), boundsquad(1, 1, 30, 21), true, false, 0xFFFFFFFF, 3},
    {"multiplied", 1, boundsquad(0, 0, 7, 5), boundsquad(1, 1, 30, 21), true, false, 0xC0FFFFFF,
     4},
    {"source colour", 2, boundsquad(0, 0, 16, 16), boundsquad(1, 1, 30, 21), true, false,
     0xFFFFFFFF, 6},
    {"mip-mapped", 4, boundsquad(0, 0, 64, 48), boundsquad(0, 0, 21, 15), true, true, 0xFFFFFFFF,
     1},
    {"repeated", 0, boundsquad(-3, -2, 9, 6), boundsquad(0, 0, 27, 18), true, false, 0xFFFFFFFF,
     1},
    {"repeated 1:1", 1, boundsquad(-7, 0, 14, 5), boundsquad(0, 0, 14, 5), false, false,
     0xFFFFFFFF, 1},
};

// Each case drawn into a target of its own over a grey that shows blending,
// the images packed (the default) or each on its own texture.
std::vector<Image> drawall(bool packed, long long& draws) {
  ImageList images;
  auto canvas = makecanvas(images);
  if (!canvas) return {};
  if (!packed) canvas->setpacking(0, false);
  std::vector<int> ids;
  std::uint32_t seed = 1;
  for (const auto& s : sizes) ids.push_back(images.add(noise(s[0], s[1], seed++), "", false));
  std::vector<Image> shots;
  const long long before = canvas->drawcounts().draws;
  for (const DrawCase& c : drawcases) {
    canvas->setantialias(c.linear);
    canvas->setmipmapping(c.mipmapping);
    const int t = canvas->addtargets(1, 64);
    canvas->begintarget(t, 0xC0606060, true);
    canvas->useimage(ids[static_cast<std::size_t>(c.image)], c.source);
    canvas->texmap(c.dest, colors4(c.tint), c.blend);
    // A second quad in the same batch, drawn 1:1.
    canvas->useimage(ids[0], boundsquad(0, 0, 3, 2));
    canvas->texmap(boundsquad(60, 61, 3, 2), colors4(0xFFFFFFFF), 1);
  }
  draws = canvas->drawcounts().draws - before;
  for (int t = 0; t < canvas->targetcount(); ++t) shots.push_back(canvas->readtarget(t));
  return shots;
}

TEST_F(AtlasTest, ImagesDrawnFromTheAtlasGiveThePixelsOfTheirOwnTextures) {
  long long packeddraws = 0, owndraws = 0;
  const std::vector<Image> packed = drawall(true, packeddraws);
  const std::vector<Image> own = drawall(false, owndraws);
  ASSERT_EQ(packed.size(), std::size(drawcases));
  ASSERT_EQ(own.size(), packed.size());
  for (std::size_t i = 0; i < packed.size(); ++i) {
    int differ = 0;
    for (std::size_t b = 0; b < packed[i].pixels.size(); ++b)
      differ += packed[i].pixels[b] != own[i].pixels[b];
    EXPECT_EQ(differ, 0) << drawcases[i].name;
  }
  // Those drawn within their edges without mip-maps share their target's one draw.
  EXPECT_LT(packeddraws, owndraws);
}

// Distinct images of many sizes, more than a first page holds: drawn 1:1 and
// stretched, each frame of them takes one draw, and each shows its own texels.
TEST_F(AtlasTest, ManyDistinctSmallImagesDrawInOneDrawEach) {
  ImageList images;
  auto canvas = makecanvas(images);
  ASSERT_NE(canvas, nullptr);
  constexpr int count = 60, cell = 128;
  std::vector<int> ids;
  for (int k = 0; k < count; ++k) {
    const int side = 40 + (k * 37) % 80;
    Image img(side, side - k % 7);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        img.setargb(x, y, 0xFF000000u | static_cast<std::uint32_t>(k) << 16 |
                              static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y));
    ids.push_back(images.add(std::move(img), "", false));
  }
  const int t = canvas->addtargets(1, 8 * cell);
  auto drawframe = [&](float by) {
    canvas->begintarget(t, 0xFF000000, true);
    const long long before = canvas->drawcounts().draws;
    for (int k = 0; k < count; ++k) {
      const int w = images.width(ids[static_cast<std::size_t>(k)]);
      const int h = images.height(ids[static_cast<std::size_t>(k)]);
      canvas->useimage(ids[static_cast<std::size_t>(k)], boundsquad(0, 0, w, h));
      canvas->texmap(boundsquad(static_cast<float>(k % 8 * cell), static_cast<float>(k / 8 * cell),
                                static_cast<float>(w) * by, static_cast<float>(h) * by),
                     colors4(0xFFFFFFFF), beNormal);
    }
    canvas->flush();
    return canvas->drawcounts().draws - before;
  };
  // The first frame uploads; the page grows on the way, which takes a draw.
  drawframe(1);
  EXPECT_EQ(drawframe(1), 1);
  const Image shot = canvas->readtarget(t);
  for (int k = 0; k < count; ++k) {
    const int x0 = k % 8 * cell, y0 = k / 8 * cell;
    const int w = images.width(ids[static_cast<std::size_t>(k)]);
    const int h = images.height(ids[static_cast<std::size_t>(k)]);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, 3}})
      EXPECT_EQ(shot.argb(x0 + x, y0 + y),
                0xFF000000u | static_cast<std::uint32_t>(k) << 16 |
                    static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y))
          << k << " at " << x << "," << y;
  }
  EXPECT_EQ(drawframe(1.5f), 1);
}

// A large image, and one with mip-maps, keep their own textures.
TEST_F(AtlasTest, LargeAndMipMappedImagesTakeADrawOfTheirOwn) {
  ImageList images;
  auto canvas = makecanvas(images);
  ASSERT_NE(canvas, nullptr);
  const int small1 = images.add(noise(8, 8, 1), "", false);
  const int large = images.add(noise(300, 20, 2), "", false);
  const int small2 = images.add(noise(8, 8, 3), "", false);
  const int mipmapped = images.add(noise(8, 8, 4), "", true);
  const int small3 = images.add(noise(8, 8, 5), "", false);
  const int t = canvas->addtargets(1, 512);
  canvas->begintarget(t, 0xFF000000, true);
  const long long before = canvas->drawcounts().draws;
  float x = 0;
  for (int id : {small1, large, small2, mipmapped, small3}) {
    canvas->useimage(id, boundsquad(0, 0, images.width(id), images.height(id)));
    canvas->texmap(boundsquad(x, 0, images.width(id), images.height(id)), colors4(0xFFFFFFFF),
                   beNormal);
    x += static_cast<float>(images.width(id));
  }
  canvas->flush();
  EXPECT_EQ(canvas->drawcounts().draws - before, 5);
}

}  // namespace
