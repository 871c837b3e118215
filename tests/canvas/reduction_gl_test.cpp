// Mip-mapped reductions by 2, 4 and 8 onto whole pixels on the OpenGL canvas
// (offscreen driver): drawn from the texture itself, each pixel the mean of its
// block, they give the picture the mip-maps give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "support/hiddenglwindow.h"

using namespace qv;

namespace {

constexpr int side = 64;
constexpr int w = 48, h = 40;  // the stored area of each target

class ReductionGlTest : public test::HiddenGlWindowTest<w, h> {
 protected:
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    std::string error;
    canvas = GlCanvas::create(images, w, h, error);
    ASSERT_NE(canvas, nullptr) << error;
    first = canvas->addtargets(3, side, w, h);
    fill(first, 17, true);
  }
  void TearDown() override { canvas.reset(); }

  // Pixels of every colour and of alphas from 0 to opaque (opaque only
  // without translucent), the same for the same seed.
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
    const bool mips = canvas->mipmapping();
    canvas->setantialias(false);
    canvas->setmipmapping(false);
    canvas->begintarget(target, 0, true);
    canvas->setalphatest(false);
    canvas->useimage(id, rectquad(0, 0, w, h));
    canvas->texmap(rectquad(0, 0, w, h), colors4(0xFFFFFFFFu), beNormal);
    canvas->setalphatest(true);
    canvas->setantialias(filtered);
    canvas->setmipmapping(mips);
    canvas->flush();
  }

  // from drawn onto dest of a target begun cleared or over a picture.
  Image draw(int into, const Quad& from, const Quad& dest, bool cleared) {
    if (cleared) {
      canvas->begintarget(into, 0, true);
    } else {
      fill(into, 99, false);
      canvas->begintarget(into, 0, false);
    }
    canvas->usetarget(first, from);
    canvas->texmap(dest, colors4(0xC0FFFFFFu), beNormal);
    canvas->flush();
    return canvas->readtarget(into);
  }

  static int largest(const Image& x, const Image& y) {
    int most = 0;
    for (std::size_t i = 0; i < x.pixels.size(); ++i)
      most = std::max(most, std::abs(x.pixels[i] - y.pixels[i]));
    return most;
  }

  ImageList images;
  std::unique_ptr<GlCanvas> canvas;
  int first = 0;
};

// The same rectangle with its corners listed from the top right: drawn
// mirrored from a mirrored source, it is the same picture, but no reduction
// the canvas averages itself, so it is drawn from the mip-maps.
Quad mirrored(const Quad& q) { return {q[1], q[0], q[3], q[2]}; }

TEST_F(ReductionGlTest, ReductionsGiveWhatTheMipMapsGive) {
  canvas->setmipmapping(true);
  const struct {
    Quad from;
    int left, top;
  } areas[] = {{rectquad(0, 0, w, h), 0, 0}, {rectquad(8, 8, 40, 40), 3, 2}};
  for (const auto& area : areas)
    for (const int d : {2, 4, 8})
      for (const bool filtered : {true, false})
        for (const bool cleared : {true, false}) {
          SCOPED_TRACE("by " + std::to_string(d) + (filtered ? ", filtered" : ", point sampled") +
                       (cleared ? ", cleared" : ", over a picture") + " at " +
                       std::to_string(area.left));
          canvas->setantialias(filtered);
          const float l = static_cast<float>(area.left), t = static_cast<float>(area.top);
          const Quad dest = rectquad(l, t, l + (area.from[2].x - area.from[0].x) / d,
                                     t + (area.from[2].y - area.from[0].y) / d);
          const Image averaged = draw(first + 1, area.from, dest, cleared);
          const Image mipmapped = draw(first + 2, mirrored(area.from), mirrored(dest), cleared);
          // Mip-maps round at each level, the reduction's mean once more.
          EXPECT_LE(largest(averaged, mipmapped), 3);
        }
}

}  // namespace
