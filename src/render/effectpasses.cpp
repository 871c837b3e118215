// The screen-effect passes.
#include "render/effectpasses.h"

#include <cstdint>
#include <utility>

#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "platform/image.h"
#include "platform/imagelist.h"
#include "platform/quads.h"

namespace qv {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueblack = 0xFF000000u;
constexpr int texturepixels = 512;  // the generated textures' drawn area is 0..512

// A scene-sized target drawn 1:1 at the origin.
void drawscene(Canvas& canvas, int target) {
  const double w = mv.screenwidth, h = mv.screenheight;
  canvas.usetarget(target, rectquad(0, 0, w, h));
  canvas.texmap(rectquad(0, 0, w, h), colors4(white), beNormal);
}

// Opaque pixels at every x and y from 0 to 512, their colours drawn column by
// column (x outer, y inner). They go to the target as one image drawn 1:1,
// which puts the same pixels there as drawing each one would, in one quad.
template <typename NextColour>
void drawpixels(Canvas& canvas, NextColour next) {
  constexpr int side = texturepixels + 1;
  Image pixels(side, side);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) pixels.setargb(x, y, next());
  const int image = imagelist().add(std::move(pixels), "sys_generated", false);
  const bool filtered = canvas.antialias();
  canvas.setantialias(false);
  canvas.useimage(image, rectquad(0, 0, side, side));
  canvas.texmap(rectquad(0, 0, side, side), colors4(white), beNormal);
  canvas.flush();
  canvas.setantialias(filtered);
  imagelist().remove(image);
}

int shownscene() { return mv.scenetarget + mv.frameparity; }
int drawnscene() { return mv.scenetarget + (mv.frameparity ^ 1); }

}  // namespace

void copyrender(Canvas& canvas) { drawscene(canvas, shownscene()); }
void copyrender2(Canvas& canvas) { drawscene(canvas, drawnscene()); }

void copyrenderblack(Canvas& canvas) {
  canvas.fillrect(-10, -10, static_cast<float>(mv.screenwidth) + 20,
                  static_cast<float>(mv.screenheight) + 20, opaqueblack, beNormal);
  drawscene(canvas, shownscene());
}

void noiserender(Canvas& canvas) {
  drawpixels(canvas, [] {
    const auto v = static_cast<std::uint32_t>(randomint(255));
    return opaqueblack + v * 0x010101u;
  });
}

void colornoiserender(Canvas& canvas) {
  drawpixels(canvas, [] {
    const auto blue = static_cast<std::uint32_t>(randomint(255));
    const auto green = static_cast<std::uint32_t>(randomint(255));
    const auto red = static_cast<std::uint32_t>(randomint(255));
    return opaqueblack + (red << 16) + (green << 8) + blue;
  });
}

void scanlinerender(Canvas& canvas) {
  for (int i = 0; i <= 170; ++i) {
    const auto y = static_cast<float>(3 * i + 2);
    canvas.line({texturepixels, y}, {0, y}, opaqueblack, opaqueblack, beNormal);
  }
}

// Not drawn yet: the pixelate, warpspeed, heat, underwater and fx-shape passes.
void pixelaterender(Canvas&) {}
void warpspeedrender(Canvas&) {}
void heatmask(Canvas&) {}
void heatrender(Canvas&) {}
void underwatermask(Canvas&) {}
void underwaterrender(Canvas&) {}
void shapecharrender0(Canvas&) {}
void shapecharrender1(Canvas&) {}
void shapemaskrender(Canvas&) {}
void shapemaskapply(Canvas&) {}

}  // namespace qv
