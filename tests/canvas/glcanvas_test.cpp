// The OpenGL canvas on the offscreen video driver: blend formulas, the quad
// diagonal, filtering, repeat addressing, mip-maps, the top-left origin,
// streaming textures, targets stored at the size they hold, and the clears and
// copies it leaves out giving the picture they would have given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/glcanvas.h"
#include "platform/glwindow.h"
#include "platform/imagelist.h"
#include "support/programs.h"
#include "support/scratchfolder.h"
#include "support/hiddenglwindow.h"

using namespace qv;

namespace {

constexpr int windowside = 64;

class GlCanvasTest : public test::HiddenGlWindowTest<windowside, windowside> {
 protected:
  void SetUp() override {
    ASSERT_NE(window_, nullptr);
    std::string error;
    canvas = GlCanvas::create(images, windowside, windowside, error);
    ASSERT_NE(canvas, nullptr) << error;
  }

  // A target cleared to background, ready to draw into.
  int cleartarget(std::uint32_t background, int side = 16) {
    const int t = canvas->addtargets(1, side);
    canvas->begintarget(t, background, true);
    return t;
  }

  int addimage(int w, int h, std::initializer_list<std::uint32_t> argb) {
    Image img(w, h);
    int i = 0;
    for (std::uint32_t c : argb) {
      img.setargb(i % w, i / w, c);
      ++i;
    }
    return images.add(std::move(img), "", false);
  }

  ImageList images;
  std::unique_ptr<GlCanvas> canvas;
};

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A failure message streams each value on its own, so a manipulator would not last.
std::string hex(std::uint32_t c) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", c);
  return text;
}

::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << hex(actual) << " is not near " << hex(expected);
  return ::testing::AssertionSuccess();
}

int grey(std::uint32_t c) { return channel(c, 16); }

// out = source x (source factor) + destination x (destination factor), per
// channel, with source colour s, source alpha a and destination d in 0..1.
using Formula = std::function<double(double s, double a, double d)>;

// Each blend's colour formula, and how much a target's pixel covers after it
// (cover: the source alpha a and the pixel's coverage before, d). A target
// holds colour times coverage, so that it shows over anything what drawing
// its content there would have shown: the colour formula works on that.
struct BlendCase {
  int blend;
  const char* name;
  Formula formula;
  Formula cover;
};

const Formula over = [](double s, double a, double d) { return s * a + d * (1 - a); };
const Formula covering = [](double, double a, double d) { return a + d * (1 - a); };
const Formula clearing = [](double, double a, double d) { return d * (1 - a); };
const Formula keeping = [](double, double, double d) { return d; };

const BlendCase blendcases[] = {
    {0, "unknown (as normal)", over, covering},
    {1, "normal", over, covering},
    {2, "shadow", [](double, double a, double d) { return d * (1 - a); }, clearing},
    {3, "add", [](double s, double a, double d) { return s * a + d; }, keeping},
    {4, "multiply", [](double s, double, double d) { return d * s; }, keeping},
    {5, "inverse multiply", [](double s, double, double d) { return d * (1 - s); }, keeping},
    {6, "source colour", [](double s, double, double d) { return s * s + d * (1 - s); }, covering},
    {7, "source colour add", [](double s, double, double d) { return s * s + d; }, keeping},
    {8, "eraser", [](double, double a, double d) { return d * (1 - a); }, clearing},
    {42, "out of range (as normal)", over, covering},
};

std::uint32_t expected(const Formula& f, std::uint32_t src, std::uint32_t dst) {
  const double a = channel(src, 24) / 255.0;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = f(channel(src, shift) / 255.0, a, channel(dst, shift) / 255.0);
    const long byte = std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255);
    out |= static_cast<std::uint32_t>(byte) << shift;
  }
  return out;
}

// What a target's pixel of colour dst reads as after src is blended onto it:
// the colour formula on colour times coverage, the coverage by cover, read
// back as colour and coverage (transparent black where nothing covers it).
// The tolerance it needs in levels: reading divides by the coverage.
struct Read {
  std::uint32_t argb;
  int tolerance;
};
Read blendedintarget(const BlendCase& c, std::uint32_t src, std::uint32_t dst) {
  const double a = channel(src, 24) / 255.0, da = channel(dst, 24) / 255.0;
  const double cover = std::fmin(1.0, c.cover(0, a, da));
  const long alpha = std::lround(cover * 255);
  if (alpha == 0) return {0, 2};
  std::uint32_t out = static_cast<std::uint32_t>(alpha) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = std::fmin(1.0, std::fmax(0.0, c.formula(channel(src, shift) / 255.0, a,
                                                             channel(dst, shift) / 255.0 * da)));
    out |= static_cast<std::uint32_t>(std::lround(std::fmin(1.0, v / cover) * 255)) << shift;
  }
  return {out, 2 + static_cast<int>(std::ceil(1.0 / cover))};
}

TEST_F(GlCanvasTest, BlendNumbersFollowTheirFormulasForColourAndCoverage) {
  // Sources of full, half and low alpha over opaque and translucent destinations.
  const std::uint32_t sources[] = {0xFFC04020, 0x80C04020, 0x20FFFFFF};
  const std::uint32_t dests[] = {0xFF306090, 0x40306090};
  for (const BlendCase& c : blendcases)
    for (std::uint32_t src : sources)
      for (std::uint32_t dst : dests) {
        const int t = cleartarget(dst);
        canvas->fillrect(0, 0, 4, 4, src, c.blend);
        const std::uint32_t got = canvas->readtarget(t).argb(1, 1);
        const Read want = blendedintarget(c, src, dst);
        EXPECT_TRUE(near(got, want.argb, want.tolerance))
            << c.name << std::hex << " source 0x" << src << " destination 0x" << dst;
        // In the window, where nothing lies below, the colour formula alone.
        if (dst >> 24 != 0xFF) continue;
        canvas->beginwindow(dst, true);
        canvas->fillrect(0, 0, 4, 4, src, c.blend);
        const std::uint32_t inwindow = expected(c.formula, src, dst) | 0xFF000000u;
        EXPECT_TRUE(near(canvas->readwindow().argb(1, 1), inwindow))
            << c.name << std::hex << " in the window, source 0x" << src;
      }
}

TEST_F(GlCanvasTest, ABlendNumberOfNoBlendDrawsAsNormal) {
  // Numbers from game data outside the table, the negative ones too, blend
  // as the normal blend does: never as a copy that replaces what is there.
  const std::uint32_t source = 0x80C04020, grey = 0xFF808080;
  const std::uint32_t want = expected(blendcases[1].formula, source, grey) | 0xFF000000u;
  for (int blend : {-1, -2, -3, -4, -5, -6, 10, 1000}) {
    canvas->beginwindow(grey, true);
    canvas->fillrect(0, 0, 4, 4, source, blend);
    EXPECT_TRUE(near(canvas->readwindow().argb(1, 1), want)) << blend;
  }
}

TEST_F(GlCanvasTest, ATargetShownOverAPictureShowsWhatDrawingItsContentThereWould) {
  // Translucent layers drawn into a cleared target, the target then drawn over
  // an opaque picture, against the same layers drawn straight over it.
  const std::uint32_t picture = 0xFFC82828;
  const std::uint32_t layers[] = {0x8028C828, 0x40FFFFFF};
  for (const BlendCase& c : {blendcases[1], blendcases[3], blendcases[7]}) {
    const int layer = cleartarget(0);
    for (std::uint32_t l : layers) canvas->fillrect(0, 0, 4, 4, l, c.blend);
    const int straight = cleartarget(picture);
    for (std::uint32_t l : layers) canvas->fillrect(0, 0, 4, 4, l, c.blend);
    canvas->beginwindow(picture, true);
    canvas->usetarget(layer, boundsquad(0, 0, 16, 16));
    canvas->texmap(boundsquad(0, 0, 16, 16), colors4(0xFFFFFFFF), beNormal);
    EXPECT_TRUE(near(canvas->readwindow().argb(1, 1), canvas->readtarget(straight).argb(1, 1), 2))
        << c.name;
  }
}

TEST_F(GlCanvasTest, KeepAlphaBlendsColourAsNormalAndLeavesTheAlphaAsItWas) {
  const BlendCase keep = {beKeepAlpha, "keep alpha", over, keeping};
  for (std::uint32_t src : {0xFFC04020u, 0x80C04020u, 0x20FFFFFFu})
    for (std::uint32_t dst : {0xFF306090u, 0x40306090u, 0x00000000u}) {
      const int t = cleartarget(dst);
      canvas->fillrect(0, 0, 4, 4, src, beKeepAlpha);
      const std::uint32_t got = canvas->readtarget(t).argb(1, 1);
      const Read want = blendedintarget(keep, src, dst);
      EXPECT_TRUE(near(got, want.argb, want.tolerance))
          << std::hex << "source 0x" << src << " destination 0x" << dst;
    }
}

TEST_F(GlCanvasTest, AlphaTestDropsFullyTransparentSourcesWhateverTheBlend) {
  for (int blend : {1, 4, 5, 7}) {
    const int t = cleartarget(0xFF204060);
    canvas->fillrect(0, 0, 4, 4, 0x00FF0000, blend);
    EXPECT_EQ(canvas->readtarget(t).argb(1, 1), 0xFF204060u) << "blend " << blend;
  }
  canvas->setalphatest(false);
  const int t = cleartarget(0xFF000000);
  canvas->fillrect(0, 0, 4, 4, 0x00FF0000, beSrcColorAdd);
  EXPECT_EQ(canvas->readtarget(t).argb(1, 1), 0xFFFF0000u);
}

TEST_F(GlCanvasTest, QuadsAreSplitAlongTheTopLeftToBottomRightDiagonal) {
  // Black at top-left and bottom-right, white at the other two: along the
  // diagonal of the split only the black corners are blended.
  const int t = cleartarget(0xFF808080);
  canvas->fillquad(boundsquad(0, 0, 16, 16), {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, 1);
  const Image img = canvas->readtarget(t);
  EXPECT_LT(grey(img.argb(8, 8)), 20);
  EXPECT_LT(grey(img.argb(3, 3)), 20);
  EXPECT_GT(grey(img.argb(13, 2)), 150);
  EXPECT_GT(grey(img.argb(2, 13)), 150);

  // A quad whose last two corners meet is one triangle, drawn whole.
  const int u = cleartarget(0xFF000000);
  canvas->fillquad({PointF{0, 0}, PointF{16, 0}, PointF{16, 16}, PointF{16, 16}},
                   colors4(0xFFFFFFFF), 1);
  const Image tri = canvas->readtarget(u);
  EXPECT_EQ(tri.argb(12, 4), 0xFFFFFFFFu);
  EXPECT_EQ(tri.argb(4, 12), 0xFF000000u);
}

TEST_F(GlCanvasTest, PointFilteringKeepsTexelsAndLinearFilteringBlendsThem) {
  const int image = addimage(2, 1, {0xFF000000, 0xFFFFFFFF});
  for (bool linear : {false, true}) {
    canvas->setantialias(linear);
    const int t = cleartarget(0xFF808080);
    canvas->useimage(image, boundsquad(0, 0, 2, 1));
    canvas->texmap(boundsquad(0, 0, 8, 1), colors4(0xFFFFFFFF), 1);
    const Image img = canvas->readtarget(t);
    if (linear) {
      // Drawn at its own size a texture keeps its texels, however it is filtered.
      canvas->useimage(image, boundsquad(0, 0, 2, 1));
      canvas->texmap(boundsquad(10, 0, 2, 1), colors4(0xFFFFFFFF), 1);
      const Image copy = canvas->readtarget(t);
      EXPECT_EQ(copy.argb(10, 0), 0xFF000000u);
      EXPECT_EQ(copy.argb(11, 0), 0xFFFFFFFFu);
      EXPECT_GT(grey(img.argb(3, 0)), 40);
      EXPECT_LT(grey(img.argb(3, 0)), 128);
      EXPECT_GT(grey(img.argb(4, 0)), 128);
      EXPECT_LT(grey(img.argb(4, 0)), 215);
    } else {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(grey(img.argb(x, 0)), x < 4 ? 0 : 255) << x;
    }
  }
}

TEST_F(GlCanvasTest, SourceCornersOutsideTheTextureRepeatIt) {
  const int image = addimage(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  canvas->setantialias(false);
  const int t = cleartarget(0xFF000000);
  canvas->useimage(image, boundsquad(-2, 0, 4, 4));
  canvas->texmap(boundsquad(0, 0, 4, 4), colors4(0xFFFFFFFF), 1);
  const Image img = canvas->readtarget(t);
  for (int x : {0, 2})
    for (int y : {0, 2}) {
      EXPECT_EQ(img.argb(x, y), 0xFFFF0000u);
      EXPECT_EQ(img.argb(x + 1, y), 0xFF00FF00u);
      EXPECT_EQ(img.argb(x, y + 1), 0xFF0000FFu);
      EXPECT_EQ(img.argb(x + 1, y + 1), 0xFFFFFFFFu);
    }
}

TEST_F(GlCanvasTest, MipMapsAverageMinifiedTexturesAndFollowChangesOfATarget) {
  canvas->setantialias(false);
  // A target holding a 4 x 4 checker of single pixels.
  const int source = cleartarget(0xFF000000);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if ((x + y) % 2) canvas->putpixel(PointF{float(x), float(y)}, 0xFFFFFFFF, beNormal);

  auto shrink = [&](bool mips) {
    canvas->setmipmapping(mips);
    const int t = cleartarget(0xFF808080);
    canvas->usetarget(source, boundsquad(0, 0, 4, 4));
    canvas->texmap(boundsquad(0, 0, 1, 1), colors4(0xFFFFFFFF), 1);
    return grey(canvas->readtarget(t).argb(0, 0));
  };
  const int plain = shrink(false);
  EXPECT_TRUE(plain == 0 || plain == 255) << plain;
  EXPECT_NEAR(shrink(true), 128, 24);

  // Drawing into the target again must renew its mip-maps.
  canvas->begintarget(source, 0, false);
  canvas->fillrect(0, 0, 4, 4, 0xFFFFFFFF, beNormal);
  EXPECT_EQ(shrink(true), 255);
}

TEST_F(GlCanvasTest, TargetsAndTheWindowHaveTheirOriginAtTheTopLeft) {
  const int t = cleartarget(0xFF000000);
  canvas->putpixel(PointF{0, 0}, 0xFFFF0000, beNormal);
  canvas->putpixel(PointF{1, 0}, 0xFF00FF00, beNormal);
  canvas->putpixel(PointF{0, 1}, 0xFF0000FF, beNormal);
  const Image target = canvas->readtarget(t);
  EXPECT_EQ(target.argb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(target.argb(1, 0), 0xFF00FF00u);
  EXPECT_EQ(target.argb(0, 1), 0xFF0000FFu);

  canvas->beginwindow(0xFF000000, true);
  canvas->usetarget(t, boundsquad(0, 0, 16, 16));
  canvas->texmap(boundsquad(0, 0, 16, 16), colors4(0xFFFFFFFF), 1);
  canvas->fillrect(0, windowside - 1, 1, 1, 0xFFFFFF00, 1);
  const Image window = canvas->readwindow();
  ASSERT_EQ(window.width, windowside);
  EXPECT_EQ(window.argb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(window.argb(1, 0), 0xFF00FF00u);
  EXPECT_EQ(window.argb(0, 1), 0xFF0000FFu);
  EXPECT_EQ(window.argb(0, windowside - 1), 0xFFFFFF00u);
  EXPECT_EQ(window.argb(1, windowside - 1), 0xFF000000u);
}

TEST_F(GlCanvasTest, TargetsTakeStorageOnlyWhenUsedAndBadIndexesDrawNothing) {
  const int first = canvas->addtargets(40, 2048);
  EXPECT_EQ(canvas->targetside(first + 39), 2048);
  EXPECT_EQ(canvas->createdtargets(), 0);
  canvas->begintarget(first + 3, 0, true);
  EXPECT_EQ(canvas->createdtargets(), 1);

  canvas->beginwindow(0xFF000000, true);
  canvas->begintarget(-1, 0xFFFFFFFF, true);
  canvas->fillrect(0, 0, windowside, windowside, 0xFFFFFFFF, 1);
  canvas->begintarget(first + 40, 0xFFFFFFFF, true);
  canvas->fillrect(0, 0, windowside, windowside, 0xFFFFFFFF, 1);
  canvas->beginwindow(0, false);
  canvas->useimage(99, boundsquad(0, 0, 4, 4));
  canvas->texmap(boundsquad(0, 0, 4, 4), colors4(0xFFFFFFFF), 1);
  EXPECT_EQ(canvas->readwindow().argb(5, 5), 0xFF000000u);
  EXPECT_EQ(canvas->readwindow().argb(1, 1), 0xFF000000u);
}

TEST_F(GlCanvasTest, SwappedTargetsTradeWhatTheyHoldAndTheirStorage) {
  const int pair = canvas->addtargets(2, 16);
  const int other = canvas->addtargets(1, 32);
  canvas->begintarget(pair, 0, true);
  canvas->fillrect(2, 2, 4, 4, 0xFFFF0000, beNormal);
  EXPECT_EQ(canvas->createdtargets(), 1);
  // Into the member without storage: it now has the drawn one's, and drawing
  // into the surface begun before goes nowhere until one is begun again.
  canvas->swaptargets(pair, pair + 1);
  canvas->fillrect(8, 8, 4, 4, 0xFF00FF00, beNormal);
  EXPECT_EQ(canvas->createdtargets(), 1);
  EXPECT_EQ(canvas->readtarget(pair + 1).argb(3, 3), 0xFFFF0000u);
  EXPECT_EQ(canvas->readtarget(pair + 1).argb(9, 9), 0u);
  EXPECT_EQ(canvas->createdtargets(), 1);

  // Drawn over after the swap, then swapped back: each keeps its own picture,
  // and one drawn from within a batch shows what it held before.
  canvas->begintarget(pair + 1, 0, false);
  canvas->fillrect(8, 8, 4, 4, 0xFF0000FF, beNormal);
  canvas->beginwindow(0xFF000000, true);
  canvas->usetarget(pair + 1, boundsquad(0, 0, 16, 16));
  canvas->texmap(boundsquad(0, 0, 16, 16), colors4(0xFFFFFFFF), beNormal);
  canvas->swaptargets(pair, pair + 1);
  canvas->usetarget(pair, boundsquad(0, 0, 16, 16));
  canvas->texmap(boundsquad(16, 0, 16, 16), colors4(0xFFFFFFFF), beNormal);
  const Image shown = canvas->readwindow();
  EXPECT_EQ(shown.argb(3, 3), 0xFFFF0000u);
  EXPECT_EQ(shown.argb(9, 9), 0xFF0000FFu);
  EXPECT_EQ(shown.argb(19, 3), 0xFFFF0000u);
  EXPECT_EQ(shown.argb(25, 9), 0xFF0000FFu);
  EXPECT_EQ(canvas->createdtargets(), 1);
  EXPECT_EQ(canvas->readtarget(pair + 1).argb(9, 9), 0u);

  // Targets of unlike sizes keep what they hold.
  canvas->swaptargets(pair, other);
  EXPECT_EQ(canvas->readtarget(pair).argb(3, 3), 0xFFFF0000u);
  EXPECT_EQ(canvas->readtarget(other).argb(3, 3), 0u);
}

TEST_F(GlCanvasTest, ImagesAreUploadedWhenDrawnAndFreedWhenRemoved) {
  const int red = addimage(1, 1, {0xFFFF0000});
  const int t = cleartarget(0xFF000000);
  canvas->useimage(red, boundsquad(0, 0, 1, 1));
  canvas->texmap(boundsquad(0, 0, 2, 2), colors4(0xFFFFFFFF), 1);
  // The image goes while its quad waits to be drawn; later images get new ids.
  images.clear();
  const int blue = addimage(1, 1, {0xFF0000FF});
  ASSERT_NE(blue, red);
  canvas->useimage(red, boundsquad(0, 0, 1, 1));
  canvas->texmap(boundsquad(2, 0, 2, 2), colors4(0xFFFFFFFF), 1);
  canvas->useimage(blue, boundsquad(0, 0, 1, 1));
  canvas->texmap(boundsquad(4, 0, 2, 2), colors4(0xFF808080), 1);
  const Image img = canvas->readtarget(t);
  EXPECT_EQ(img.argb(1, 1), 0xFFFF0000u);
  EXPECT_EQ(img.argb(3, 1), 0xFF000000u);
  EXPECT_TRUE(near(img.argb(5, 1), 0xFF000080u));
}

// A video's pictures: each upload replaces the stream's pixels in place, quads
// drawn before it keep the pixels they were drawn with, a picture of another
// size remakes it, and an empty one frees it (nothing is drawn from it then).
TEST_F(GlCanvasTest, AStreamTakesEachUploadInPlaceAfterTheQuadsDrawnBeforeIt) {
  const int t = cleartarget(0xFF000000);
  const int stream = canvas->addstream();
  EXPECT_NE(canvas->addstream(), stream);
  auto picture = [](int w, int h, std::uint32_t argb) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setargb(x, y, argb);
    return img;
  };
  auto draw = [&](float left, int side) {
    canvas->usestream(stream, boundsquad(0, 0, static_cast<float>(side), static_cast<float>(side)));
    canvas->texmap(boundsquad(left, 0, 2, 2), colors4(0xFFFFFFFF), beNormal);
  };
  canvas->streamupload(stream, picture(2, 2, 0xFFFF0000), {});
  draw(0, 2);
  canvas->streamupload(stream, picture(2, 2, 0xFF00FF00), {});
  draw(2, 2);
  canvas->streamupload(stream, picture(4, 4, 0xFF0000FF), {});
  draw(4, 4);
  canvas->streamupload(stream, Image(), {});
  draw(6, 4);
  canvas->usestream(stream + 5, boundsquad(0, 0, 2, 2));
  canvas->texmap(boundsquad(8, 0, 2, 2), colors4(0xFFFFFFFF), beNormal);
  const Image img = canvas->readtarget(t);
  EXPECT_EQ(img.argb(1, 1), 0xFFFF0000u);
  EXPECT_EQ(img.argb(3, 1), 0xFF00FF00u);
  EXPECT_EQ(img.argb(5, 1), 0xFF0000FFu);
  EXPECT_EQ(img.argb(7, 1), 0xFF000000u);
  EXPECT_EQ(img.argb(9, 1), 0xFF000000u);
}

// A blue-first picture shows its colours whichever way it is drawn: copied
// as it is where it is opaque, white and 1:1 over the window it replaces;
// otherwise still tinted, scaled, repeated beyond its edges, or multiplied by
// its alpha as a replacing draw is.
TEST_F(GlCanvasTest, ABlueFirstStreamShowsItsColoursCopiedOrDrawn) {
  auto texel = [](int x, int y, std::uint32_t alpha) {
    return alpha << 24 | static_cast<std::uint32_t>(x * 4) << 16 |
           static_cast<std::uint32_t>(y * 4) << 8 | static_cast<std::uint32_t>((x ^ y) * 4);
  };
  auto bluefirst = [&](std::uint32_t alpha) {
    Image img(windowside, windowside);
    for (int y = 0; y < windowside; ++y)
      for (int x = 0; x < windowside; ++x) img.setargb(x, y, texel(x, y, alpha));
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) std::swap(img.pixels[i], img.pixels[i + 2]);
    return img;
  };
  auto times = [](std::uint32_t argb, int factor) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
      out |= static_cast<std::uint32_t>(channel(argb, shift) * factor / 255) << shift;
    return out;
  };
  constexpr float side = windowside;
  struct Case {
    const char* what;
    std::uint32_t alpha;
    bool opaque;
    Quad source;
    std::uint32_t tint;
    std::function<std::uint32_t(int x, int y)> shown;
  };
  const Case cases[] = {
      {"copied", 0xFF, true, boundsquad(0, 0, side, side), 0xFFFFFFFF,
       [&](int x, int y) { return texel(x, y, 0xFF); }},
      {"tinted", 0xFF, true, boundsquad(0, 0, side, side), 0xFF808080,
       [&](int x, int y) { return times(texel(x, y, 0xFF), 0x80); }},
      {"scaled", 0xFF, true, boundsquad(0, 0, side / 2, side / 2), 0xFFFFFFFF,
       [&](int x, int y) { return texel(x / 2, y / 2, 0xFF); }},
      {"repeated", 0xFF, true, boundsquad(-8, 0, side, side), 0xFFFFFFFF,
       [&](int x, int y) { return texel((x + windowside - 8) % windowside, y, 0xFF); }},
      {"half transparent", 0x80, false, boundsquad(0, 0, side, side), 0xFFFFFFFF,
       [&](int x, int y) { return times(texel(x, y, 0xFF), 0x80); }},
  };
  canvas->setantialias(false);
  const int stream = canvas->addstream();
  for (const Case& c : cases) {
    canvas->streamupload(stream, bluefirst(c.alpha), {true, c.opaque});
    canvas->beginwindow(0xFF000000, true);
    canvas->usestream(stream, c.source);
    canvas->texmap(boundsquad(0, 0, side, side), colors4(c.tint), beNormal);
    const Image shown = canvas->readwindow();
    for (int y = 0; y < windowside; y += 5)
      for (int x = 0; x < windowside; x += 3)
        ASSERT_TRUE(near(shown.argb(x, y), c.shown(x, y), 1)) << c.what << " at " << x << "," << y;
  }
}

TEST_F(GlCanvasTest, LinesFramesAndPixelsCoverThePixelsTheyName) {
  const int t = cleartarget(0xFF000000, 32);
  canvas->line(PointF{0, 2}, PointF{8, 2}, 0xFFFFFFFF, 0xFFFFFFFF, beNormal);
  canvas->framerect(10, 10, 5, 4, colors4(0xFFFFFFFF), 1);
  canvas->wuline(PointF{0, 20}, PointF{12, 20}, 0xFFFFFFFF, 0xFFFFFFFF, beNormal);
  canvas->wuline(PointF{0, 24}, PointF{12, 30}, 0xFFFFFFFF, 0xFFFFFFFF, beNormal);
  // More pixels than one batch holds.
  for (int i = 0; i < 60000; ++i)
    canvas->putpixel(PointF{float(16 + i % 16), 0}, 0xFF00FF00, beNormal);
  canvas->putpixel(PointF{31, 31}, 0xFFFF0000, beNormal);
  const Image img = canvas->readtarget(t);

  for (int x = 0; x < 8; ++x) EXPECT_EQ(img.argb(x, 2), 0xFFFFFFFFu) << x;
  EXPECT_EQ(img.argb(8, 2), 0xFF000000u);
  EXPECT_EQ(img.argb(3, 1), 0xFF000000u);
  EXPECT_EQ(img.argb(3, 3), 0xFF000000u);

  for (int x = 10; x < 15; ++x) {
    EXPECT_EQ(img.argb(x, 10), 0xFFFFFFFFu);
    EXPECT_EQ(img.argb(x, 13), 0xFFFFFFFFu);
  }
  EXPECT_EQ(img.argb(10, 11), 0xFFFFFFFFu);
  EXPECT_EQ(img.argb(14, 12), 0xFFFFFFFFu);
  EXPECT_EQ(img.argb(12, 11), 0xFF000000u);
  EXPECT_EQ(img.argb(15, 11), 0xFF000000u);

  EXPECT_EQ(img.argb(6, 20), 0xFFFFFFFFu);
  EXPECT_EQ(img.argb(6, 19), 0xFF000000u);
  EXPECT_EQ(img.argb(6, 21), 0xFF000000u);
  // At x = 5 the slanted line passes y = 26.5: rows 26 and 27 share it.
  EXPECT_NEAR(grey(img.argb(5, 26)), 128, 8);
  EXPECT_NEAR(grey(img.argb(5, 27)), 128, 8);

  EXPECT_EQ(img.argb(31, 0), 0xFF00FF00u);
  EXPECT_EQ(img.argb(31, 31), 0xFFFF0000u);
}

TEST_F(GlCanvasTest, ATargetHoldingLessThanItsSideStoresThatAndReadsBlankBeyond) {
  const int held = canvas->addtargets(1, 128, 40, 20);
  const int square = canvas->addtargets(1, 128);
  EXPECT_EQ(canvas->targetside(held), 128);
  EXPECT_EQ(canvas->targetwidth(held), 64);  // whole steps of 32, for the mip-maps
  EXPECT_EQ(canvas->targetheight(held), 32);
  EXPECT_EQ(canvas->targetwidth(square), 128);
  canvas->setantialias(false);
  // Both the same: red in the held area, drawn 2:1 into the window over grey so
  // that the border's transparent black (dropped by the alpha test) shows grey.
  std::vector<Image> shown;
  for (int t : {held, square}) {
    canvas->begintarget(t, 0, true);
    canvas->fillrect(0, 0, 40, 20, 0xFFFF0000, beNormal);
    const Image whole = canvas->readtarget(t);
    ASSERT_EQ(whole.width, 128);
    EXPECT_EQ(whole.argb(39, 19), 0xFFFF0000u);
    EXPECT_EQ(whole.argb(40, 19), 0u);
    EXPECT_EQ(whole.argb(100, 100), 0u);
    canvas->beginwindow(0xFF808080, true);
    canvas->usetarget(t, boundsquad(0, 0, 128, 128));
    canvas->texmap(boundsquad(0, 0, 64, 64), colors4(0xFFFFFFFF), beNormal);
    shown.push_back(canvas->readwindow());
  }
  EXPECT_EQ(shown[0].argb(19, 9), 0xFFFF0000u);
  EXPECT_EQ(shown[0].argb(21, 9), 0xFF808080u);
  EXPECT_EQ(shown[0].argb(40, 40), 0xFF808080u);
  EXPECT_EQ(shown[0].pixels, shown[1].pixels);
}

TEST_F(GlCanvasTest, AClearLeftToTheFirstDrawingGivesThePictureOfClearingFirst) {
  // A half-transparent texture over all of a surface cleared to black: in the
  // window colour times alpha, in a target the texel as it is, as the normal
  // blend over the cleared pixels gives; its fully transparent texel stays black.
  const int image = addimage(2, 1, {0x80C04020, 0x00FFFFFF});
  canvas->setantialias(false);
  const int t = cleartarget(0);
  canvas->useimage(image, boundsquad(0, 0, 2, 1));
  canvas->texmap(boundsquad(0, 0, 16, 16), colors4(0xFFFFFFFF), beNormal);
  const Image target = canvas->readtarget(t);
  const std::uint32_t half = expected(blendcases[1].formula, 0x80C04020, 0);
  EXPECT_TRUE(near(target.argb(2, 2), 0x80C04020u, 2));
  EXPECT_EQ(target.argb(12, 2), 0u);

  canvas->beginwindow(0xFF000000, true);
  canvas->useimage(image, boundsquad(0, 0, 2, 1));
  canvas->texmap(boundsquad(0, 0, windowside, windowside), colors4(0xFFFFFFFF), beNormal);
  const Image window = canvas->readwindow();
  EXPECT_TRUE(near(window.argb(2, 2), half | 0xFF000000u, 1));
  EXPECT_EQ(window.argb(40, 2), 0xFF000000u);

  // Over most of a target, what was drawn outside the quad is cleared.
  const int held = canvas->addtargets(1, 64, 60, 30);
  canvas->begintarget(held, 0, true);
  canvas->fillrect(61, 0, 2, 31, 0xFFFFFFFF, beNormal);
  canvas->begintarget(held, 0, true);
  canvas->useimage(image, boundsquad(0, 0, 2, 1));
  canvas->texmap(boundsquad(0, 0, 60, 30), colors4(0xFFFFFFFF), beNormal);
  const Image rest = canvas->readtarget(held);
  EXPECT_TRUE(near(rest.argb(2, 2), 0x80C04020u, 2));
  EXPECT_EQ(rest.argb(61, 5), 0u);
  EXPECT_EQ(rest.argb(62, 30), 0u);

  // A clear nothing draws over still happens, and one a smaller drawing follows.
  canvas->beginwindow(0xFF000000, true);
  canvas->flush();
  EXPECT_EQ(canvas->readwindow().argb(2, 2), 0xFF000000u);
  canvas->useimage(image, boundsquad(0, 0, 2, 1));
  canvas->texmap(boundsquad(0, 0, windowside, windowside), colors4(0xFFFFFFFF), beNormal);
  canvas->beginwindow(0xFF000000, true);
  canvas->fillrect(0, 0, 1, 1, 0xFF00FF00, beNormal);
  EXPECT_EQ(canvas->readwindow().argb(2, 2), 0xFF000000u);
}

TEST_F(GlCanvasTest, AWholePixelCopyOverAClearedSurfaceGivesThePictureOfBlendingIt) {
  // Texels of several alphas copied 1:1 (and repeated) over all of a cleared
  // surface: in the window colour times alpha, in a target the texel, as the
  // normal blend over the cleared pixels gives; a colour other than white
  // still multiplies.
  const std::uint32_t texels[] = {0x80C04020, 0x40FF8000, 0xFF123456, 0x00FFFFFF, 0xC0FFFFFF,
                                  0x01FFFFFF, 0xFE806040, 0x7F7F7F7F};
  const int image = addimage(8, 1, {texels[0], texels[1], texels[2], texels[3], texels[4],
                                    texels[5], texels[6], texels[7]});
  auto blended = [&](std::uint32_t texel, std::uint32_t colour, std::uint32_t background) {
    std::uint32_t src = 0;
    for (int shift = 0; shift < 32; shift += 8)
      src |= static_cast<std::uint32_t>(std::lround(channel(texel, shift) *
                                                    channel(colour, shift) / 255.0))
             << shift;
    return expected(blendcases[1].formula, src, background);
  };
  struct Case {
    const char* name;
    bool window;
    std::uint32_t colour;
  };
  for (const Case& c : {Case{"window", true, 0xFFFFFFFF}, Case{"target", false, 0xFFFFFFFF},
                        Case{"window, half grey", true, 0xFF808080}}) {
    const int t = canvas->addtargets(1, windowside);
    if (c.window)
      canvas->beginwindow(0xFF000000, true);
    else
      canvas->begintarget(t, 0, true);
    canvas->useimage(image, boundsquad(0, 0, windowside, windowside));
    canvas->texmap(boundsquad(0, 0, windowside, windowside), colors4(c.colour), beNormal);
    const Image shot = c.window ? canvas->readwindow() : canvas->readtarget(t);
    for (int x = 0; x < windowside; x += 3) {
      const std::uint32_t texel = texels[x % 8];
      const BlendCase normal = blendcases[1];
      const Read want = c.window ? Read{blended(texel, c.colour, 0) | 0xFF000000u, 1}
                                 : blendedintarget(normal, texel, 0);
      EXPECT_TRUE(near(shot.argb(x, x / 2), want.argb, want.tolerance)) << c.name << " at " << x;
    }
  }
}

TEST_F(GlCanvasTest, ATargetScaledOverAClearedWindowGivesThePictureOfBlendingIt) {
  // A target holding texels of several alphas, each over a block of 4 x 16,
  // scaled four times over all of the cleared window (as the picture is into
  // a larger window), filtered and not: inside each block, colour times alpha
  // over black, as blending the target's content there would give.
  const std::uint32_t texels[] = {0x80C04020, 0x40FF8000, 0xFF123456, 0xC0FFFFFF};
  const int image = addimage(4, 1, {texels[0], texels[1], texels[2], texels[3]});
  for (const bool filtered : {true, false}) {
    canvas->setantialias(false);
    const int t = cleartarget(0);
    canvas->useimage(image, boundsquad(0, 0, 4, 1));
    canvas->texmap(boundsquad(0, 0, 16, 16), colors4(0xFFFFFFFF), beNormal);
    canvas->setantialias(filtered);
    canvas->beginwindow(0xFF000000, true);
    canvas->usetarget(t, boundsquad(0, 0, 16, 16));
    canvas->texmap(boundsquad(0, 0, windowside, windowside), colors4(0xFFFFFFFF), beNormal);
    const Image shot = canvas->readwindow();
    for (int block = 0; block < 4; ++block) {
      const std::uint32_t want = expected(blendcases[1].formula, texels[block], 0) | 0xFF000000u;
      EXPECT_TRUE(near(shot.argb(16 * block + 8, 30), want, 1))
          << (filtered ? "filtered" : "unfiltered") << ", block " << block;
    }
  }
}

TEST_F(GlCanvasTest, ATargetClearedAgainLosesEverythingDrawnIntoIt) {
  const int t = canvas->addtargets(1, 64);
  canvas->begintarget(t, 0, true);
  // Spots far apart, more of them than the canvas keeps apart, and a line.
  for (int i = 0; i < 40; ++i)
    canvas->putpixel(PointF{float(i % 8 * 8), float(i / 8 * 12)}, 0xFFFFFFFF, beNormal);
  canvas->line(PointF{0, 63}, PointF{64, 63}, 0xFF00FF00, 0xFF00FF00, beNormal);
  canvas->begintarget(t, 0, true);
  canvas->putpixel(PointF{1, 1}, 0xFFFF0000, beNormal);
  const Image img = canvas->readtarget(t);
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    const int x = static_cast<int>(i / 4 % 64), y = static_cast<int>(i / 4 / 64);
    EXPECT_EQ(img.argb(x, y), x == 1 && y == 1 ? 0xFFFF0000u : 0u) << x << "," << y;
  }
}

TEST_F(GlCanvasTest, ATargetCopiedOneToOneShowsWhatWasDrawnIntoItWhateverTheBlend) {
  // Two spots in a blank target, copied 1:1 (moved by whole pixels) onto grey:
  // the blank rest changes nothing, except where multiplying without the
  // alpha test turns it black.
  const int t = canvas->addtargets(1, 64);
  canvas->begintarget(t, 0, true);
  canvas->fillrect(2, 2, 2, 2, 0xFFFF0000, beNormal);
  canvas->fillrect(40, 30, 2, 2, 0xFF0000FF, beNormal);
  struct Case {
    int blend;
    bool alphatest;
    std::uint32_t blank;  // what the grey shows where the target is blank
    std::uint32_t spot;   // and where its red spot is
  };
  const Case cases[] = {
      {beNormal, true, 0xFF808080, 0xFFFF0000},   {beNormal, false, 0xFF808080, 0xFFFF0000},
      {beAdd, false, 0xFF808080, 0xFFFF8080},     {beMultiply, true, 0xFF808080, 0xFF800000},
      {beMultiply, false, 0xFF000000, 0xFF800000}, {beInvMultiply, false, 0xFF808080, 0xFF008080},
  };
  for (const Case& c : cases) {
    canvas->setalphatest(c.alphatest);
    canvas->beginwindow(0xFF808080, true);
    canvas->usetarget(t, boundsquad(0, 0, 64, 64));
    canvas->texmap(boundsquad(5, 5, 64, 64), colors4(0xFFFFFFFF), c.blend);
    const Image img = canvas->readwindow();
    EXPECT_TRUE(near(img.argb(7, 7), c.spot, 1)) << c.blend << " " << c.alphatest;
    EXPECT_TRUE(near(img.argb(20, 20), c.blank, 1)) << c.blend << " " << c.alphatest;
    EXPECT_EQ(img.argb(46, 36), c.blend == beNormal ? 0xFF0000FFu : img.argb(46, 36));
  }
  canvas->setalphatest(true);
}

TEST_F(GlCanvasTest, ATargetCopiedOneToOneBlendsEachPixelOnceWhereItsDrawingOverlapped) {
  // Translucent shapes drawn over each other (and beside each other: each
  // takes a pixel to spare) into a blank target, copied 1:1 onto grey: what
  // drawing them onto the grey straight shows, not the overlap blended twice.
  auto shapes = [&] {
    canvas->fillrect(10, 10, 10, 10, 0x80FF0000, beNormal);
    canvas->fillrect(14, 12, 10, 10, 0x8000FF00, beNormal);
    canvas->fillrect(25, 12, 4, 4, 0x600000FF, beNormal);
  };
  const int t = canvas->addtargets(1, 64);
  canvas->begintarget(t, 0, true);
  shapes();
  canvas->beginwindow(0xFF808080, true);
  canvas->usetarget(t, boundsquad(0, 0, 64, 64));
  canvas->texmap(boundsquad(0, 0, 64, 64), colors4(0xFFFFFFFF), beNormal);
  const Image copied = canvas->readwindow();
  canvas->beginwindow(0xFF808080, true);
  shapes();
  const Image straight = canvas->readwindow();
  for (const auto& [x, y] : {std::pair{12, 11}, {16, 14}, {21, 20}, {24, 14}, {26, 13}, {40, 40}})
    EXPECT_TRUE(near(copied.argb(x, y), straight.argb(x, y), 2)) << x << "," << y;
}

TEST_F(GlCanvasTest, AnImageLeavesItsPixelsToTheDeviceOnceUploaded) {
  const int image = addimage(3, 2, {0xFFFF0000});
  canvas->setantialias(false);
  const int t = cleartarget(0xFF000000);
  canvas->useimage(image, boundsquad(0, 0, 3, 2));
  canvas->texmap(boundsquad(0, 0, 3, 2), colors4(0xFFFFFFFF), beNormal);
  EXPECT_TRUE(images.item(image)->image.pixels.empty());
  EXPECT_EQ(images.width(image), 3);
  EXPECT_EQ(images.height(image), 2);
  // Drawn again from the device's copy.
  canvas->useimage(image, boundsquad(0, 0, 1, 1));
  canvas->texmap(boundsquad(8, 8, 2, 2), colors4(0xFFFFFFFF), beNormal);
  EXPECT_EQ(canvas->readtarget(t).argb(9, 9), 0xFFFF0000u);
}

// An image read from a file and not drawn for a while keeps only the file's
// bytes and its size; drawn later, it shows what it would have shown.
TEST_F(GlCanvasTest, AnImageNotDrawnForAWhileIsDecodedAgainWhenDrawn) {
  test::ScratchFolder dir;
  ASSERT_TRUE(test::run("convert -size 7x5 plasma:fractal -channel A -fx 'i/w' PNG32:'" + dir.file("p.png") + "'"));
  std::string error;
  const int kept = images.addfromfile(dir / "p.png", "", false, error);
  const int packed = images.addfromfile(dir / "p.png", "", false, error);
  ASSERT_GE(packed, 0) << error;
  canvas->setantialias(false);
  const int t = cleartarget(0xFF000000);
  canvas->useimage(kept, boundsquad(0, 0, 7, 5));
  canvas->texmap(boundsquad(0, 0, 7, 5), colors4(0xFFFFFFFF), beNormal);
  images.packwaiting(3);
  images.packwaiting(3);
  EXPECT_FALSE(images.item(packed)->image.pixels.empty());
  images.packwaiting(3);
  EXPECT_TRUE(images.item(packed)->image.pixels.empty());
  EXPECT_EQ(images.width(packed), 7);
  EXPECT_EQ(images.height(packed), 5);
  canvas->useimage(packed, boundsquad(0, 0, 7, 5));
  canvas->texmap(boundsquad(8, 0, 7, 5), colors4(0xFFFFFFFF), beNormal);
  const Image img = canvas->readtarget(t);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(img.argb(8 + x, y), img.argb(x, y)) << x << "," << y;
  EXPECT_TRUE(images.item(packed)->encoded.empty()) << "the bytes go with the upload";
}

TEST_F(GlCanvasTest, ATargetFilledWhenUsedIsDrawnAtItsFirstUseAndDrawingGoesOnWhereItWas) {
  const int lazy = canvas->addtargets(1, 16);
  const int forgotten = canvas->addtargets(1, 16);
  int fills = 0;
  auto fill = [&fills](Canvas& c) {
    ++fills;
    c.fillrect(0, 0, 16, 16, 0xFF00FF00, beNormal);
  };
  canvas->fillwhenused(lazy, fill);
  canvas->fillwhenused(forgotten, fill);
  EXPECT_EQ(canvas->createdtargets(), 0);

  // Used in the middle of drawing into another target.
  const int t = cleartarget(0xFF000000);
  canvas->fillrect(0, 0, 2, 2, 0xFFFF0000, beNormal);
  canvas->usetarget(lazy, boundsquad(0, 0, 4, 4));
  canvas->texmap(boundsquad(4, 4, 4, 4), colors4(0xFFFFFFFF), beNormal);
  canvas->fillrect(8, 8, 2, 2, 0xFF0000FF, beNormal);
  const Image img = canvas->readtarget(t);
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(img.argb(1, 1), 0xFFFF0000u);
  EXPECT_EQ(img.argb(5, 5), 0xFF00FF00u);
  EXPECT_EQ(img.argb(9, 9), 0xFF0000FFu);
  EXPECT_EQ(img.argb(12, 12), 0xFF000000u);
  canvas->usetarget(lazy, boundsquad(0, 0, 4, 4));
  canvas->texmap(boundsquad(4, 4, 4, 4), colors4(0xFFFFFFFF), beNormal);
  EXPECT_EQ(fills, 1);

  // Cleared before any use, a target forgets its fill.
  canvas->begintarget(forgotten, 0, true);
  EXPECT_EQ(canvas->readtarget(forgotten).argb(3, 3), 0u);
  EXPECT_EQ(fills, 1);
}

}  // namespace
