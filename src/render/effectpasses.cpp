// The screen-effect passes.
#include "render/effectpasses.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "platform/image.h"
#include "platform/imagelist.h"
#include "platform/quads.h"
#include "render/chardraw.h"
#include "render/drawdevice.h"
#include "render/worldrender.h"

namespace qv {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueblack = 0xFF000000u;
constexpr int texturepixels = 512;  // the generated textures' drawn area is 0..512

// A scene-sized target drawn 1:1 at the origin.
void drawscene(Canvas& canvas, int target) {
  // Binds the whole scene-sized target as the texture and maps it in white onto the same rectangle
  // at the origin.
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
  // next is called once per pixel, 513 × 513 times per call, in the column order stated above.
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) pixels.setargb(x, y, next());
  // The image exists only for this draw: it is added, drawn and flushed, then removed, so the draw
  // is completed before the image leaves the list. Antialiasing is off while it is drawn, so the
  // 1:1 pixels are not filtered, and the caller's setting is restored afterward.
  const int image = imagelist().add(std::move(pixels), "sys_generated", false);
  const bool filtered = canvas.antialias();
  canvas.setantialias(false);
  canvas.useimage(image, rectquad(0, 0, side, side));
  canvas.texmap(rectquad(0, 0, side, side), colors4(white), beNormal);
  canvas.flush();
  canvas.setantialias(filtered);
  imagelist().remove(image);
}

// Scene targets come in pairs: frameparity picks the member shown, and its other bit picks the
// member drawn this frame. For example, with scenetarget 10 and parity 1, the shown target is 11
// and the drawn target is 10.
int shownscene() { return mv.scenetarget + mv.frameparity; }
int drawnscene() { return mv.scenetarget + (mv.frameparity ^ 1); }

}  // namespace

void copyrender2(Canvas& canvas) { drawscene(canvas, drawnscene()); }

// The black fill reaches 10 pixels past each screen edge before the shown scene is drawn over it.
void copyrenderblack(Canvas& canvas) {
  canvas.fillrect(-10, -10, static_cast<float>(mv.screenwidth) + 20,
                  static_cast<float>(mv.screenheight) + 20, opaqueblack, beNormal);
  drawscene(canvas, shownscene());
}

void noiserender(Canvas& canvas) {
  drawpixels(canvas, [] {
    // One random value goes into all three channels, so each pixel is an opaque grey.
    const auto v = static_cast<std::uint32_t>(randomint(255));
    return opaqueblack + v * 0x010101u;
  });
}

void colornoiserender(Canvas& canvas) {
  drawpixels(canvas, [] {
    // Blue is drawn first, then green, then red; that order fixes which random number lands in
    // which channel.
    const auto blue = static_cast<std::uint32_t>(randomint(255));
    const auto green = static_cast<std::uint32_t>(randomint(255));
    const auto red = static_cast<std::uint32_t>(randomint(255));
    return opaqueblack + (red << 16) + (green << 8) + blue;
  });
}

void scanlinerender(Canvas& canvas) {
  // 171 black lines at y 2, 5, …, 512, one on every third row across the texture area.
  for (int i = 0; i <= 170; ++i) {
    const auto y = static_cast<float>(3 * i + 2);
    canvas.line({texturepixels, y}, {0, y}, opaqueblack, opaqueblack, beNormal);
  }
}

void pixelaterender(Canvas& canvas) {
  // The level is clamped to 1..3 and picks divisor 2, 4 or 8. The shown scene is mapped into a
  // rectangle that much smaller at the origin; for example, 640×480 at level 2 becomes 160×120.
  static constexpr int divisors[] = {2, 4, 8};
  const int level = std::clamp(mv.effects.pixelate_level, 1, 3);
  const int d = divisors[level - 1];
  const double w = mv.screenwidth, h = mv.screenheight;
  canvas.usetarget(shownscene(), rectquad(0, 0, w, h));
  canvas.texmap(rectquad(0, 0, mv.screenwidth / d, mv.screenheight / d), colors4(white), beNormal);
}

namespace {

// -0.15, -0.05 or 0.05 pixels.
double warpjitter() { return (randomint(3) - 1.5) / 10.0; }

// The member of the work-target pair drawn this frame, paired like the scene targets.
int drawnwork() { return mv.worktarget + (mv.frameparity ^ 1); }

// Heat, underwater and warp passes draw nothing while the fade state is leer.
bool screenempty() { return mv.fadestate == FadeState::leer; }

// The rows of a scene-sized target, the whole width, moved dx pixels to the
// right and laid over the target drawn into: each pixel samples its own row
// only, so a layer of chosen rows is the whole layer with the others erased.
void drawrows(Canvas& canvas, int target, const RowSpans& rows, double dx, std::uint32_t colour,
              int blend) {
  // Each span binds only its own rows as the texture and maps them onto the same rows shifted by
  // dx.
  const double w = mv.screenwidth;
  for (const RowSpan& r : rows) {
    canvas.usetarget(target, rectquad(0, r.top, w, r.bottom));
    canvas.texmap(rectquad(dx, r.top, w + dx, r.bottom), colors4(colour), blend);
  }
}

// The runs of rows 0 .. h - 1 for which kept(row) holds.
template <class Kept>
RowSpans keptrows(int h, Kept&& kept) {
  // Neighbouring kept rows merge into one span: kept rows 0, 1, 2 and 5 give the spans [0,3) and
  // [5,6).
  RowSpans out;
  for (int y = 0; y < h; ++y) {
    if (!kept(y)) continue;
    if (!out.empty() && out.back().bottom == y)
      ++out.back().bottom;
    else
      out.push_back({y, y + 1});
  }
  return out;
}

}  // namespace

// The ghosts are the scene on screen now, laid over the one just drawn.
void warpspeedrender(Canvas& canvas) {
  if (screenempty()) return;
  // Alpha is the strength's low byte plus 128, wrapping at 256: a strength of 100 gives 228, and
  // 200 gives 72.
  const std::uint32_t alpha = (lowbyte(mv.effects.warpspeed_strength) + 128) % 256;
  const std::uint32_t colour = alpha << 24 | 0xFFFFFFu;
  const double w = mv.screenwidth, h = mv.screenheight;
  // Two ghost layers, each with its own jitter in x and y, drawn from the shown scene.
  for (int layer = 0; layer < 2; ++layer) {
    const double dx = warpjitter();
    const double dy = warpjitter();
    canvas.usetarget(shownscene(), rectquad(0, 0, w, h));
    canvas.texmap(rectquad(dx, dy, w + dx, h + dy), colors4(colour), beKeepAlpha);
  }
}

// Rows the band table does not reach (a game taller than it) belong to no
// band: they show the plain scene.
RowSpans heatmask(int selector) {
  const Reffects& e = mv.effects;
  // Only rows inside both the screen and heat_rows are tested, and a row is kept when its entry
  // equals the selector. For example, with a screen of 480 rows and a table ending at 299, rows
  // 300 to 479 are in no band.
  const int reached = std::min<int>(mv.screenheight, e.heat_rows.hi + 1);
  return keptrows(reached, [&](int y) { return e.heat_rows[y] == selector; });
}

RowSpans underwatermask(int band) {
  struct Stripe {
    int offset, height;
  };
  // Each band lists up to three stripes as (offset, height) within a 64-row period; a height of 0
  // marks an unused stripe.
  static constexpr Stripe bands[4][3] = {{{0, 4}, {12, 12}, {24, 32}},
                                         {{0, 12}, {24, 40}, {0, 0}},
                                         {{0, 36}, {44, 12}, {0, 0}},
                                         {{0, 44}, {56, 8}, {0, 0}}};
  const int b = std::clamp(band, 1, 4);
  const int phase = mv.effects.underwater_counter;
  const int h = mv.screenheight;
  std::vector<bool> erased(static_cast<std::size_t>(std::max(h, 0)), false);
  // Periods start every 64 rows and move up by the counter; the extra period past h / 64 covers
  // rows near the bottom that the phase exposes. For example, with band 2, phase 10 and j = 1,
  // rows 54 to 65 are erased.
  for (int j = 0; j <= h / 64 + 1; ++j)
    for (const Stripe& s : bands[b - 1]) {
      const int top = 64 * j - phase + s.offset;
      for (int y = std::max(top, 0); y < std::min(top + s.height, h); ++y)
        erased[static_cast<std::size_t>(y)] = true;
    }
  // A band's layer keeps every row outside its stripes.
  return keptrows(h, [&](int y) { return !erased[static_cast<std::size_t>(y)]; });
}

void heatrender(Canvas& canvas) {
  if (screenempty()) return;
  // Band 1 rows shift 0.7 pixels right and band 2 rows 1.4, at half alpha, over the work target
  // being drawn.
  drawrows(canvas, drawnwork(), heatmask(1), 0.7, 0x88FFFFFFu, beKeepAlpha);
  drawrows(canvas, drawnwork(), heatmask(2), 1.4, 0x88FFFFFFu, beKeepAlpha);
}

void underwaterrender(Canvas& canvas) {
  if (screenempty()) return;
  // Four opaque layers in band order, each shifting the rows outside its stripes by its own
  // amount; where layers overlap, later bands cover earlier ones.
  static constexpr double shifts[] = {0.5, 1, -0.5, -1};
  for (int b = 1; b <= 4; ++b)
    drawrows(canvas, drawnwork(), underwatermask(b), shifts[b - 1], white, beNormal);
}

namespace {

const Rroom* shownroom() {
  return mv.rooms.valid(mv.currentroom) ? &mv.rooms[mv.currentroom] : nullptr;
}

const Rfxshape* passshape() {
  const Rroom* room = shownroom();
  // Slots 1 to 3 pick one of the room's fx shapes; any other slot means no shape.
  if (!room || mv.fxshapeslot < 1 || mv.fxshapeslot > 3) return nullptr;
  return &room->fxshape[mv.fxshapeslot];
}

constexpr int shapelayers = 48;
constexpr int shapechars = 127;

// A room character's slot with its depth, used to order characters within one layer.
struct ShapeChar {
  int slot;
  double depth;
};

// The room characters standing in the shown room, in slot order, with their depth.
template <class F>
void eachroomchar(const Rroom& room, F&& f) {
  // Slots 1 to 127 are scanned; a slot counts when it has an instance name and its iswhere equals
  // the room's name.
  for (int slot = 1; slot <= shapechars; ++slot) {
    const Rroomchar& rc = mv.roomchars[slot];
    if (!rc.instance.empty() && rc.iswhere == room.name) f(slot, chardepth(rc));
  }
}

// Facing direction 4 draws mirrored unless the character type has useleft set.
bool mirroredchar(const Rroomchar& rc) {
  return rc.startdirection == 4 &&
         !(mv.characters.valid(rc.sourcenum) && mv.characters[rc.sourcenum].useleft);
}

// Draws through the drawing routines with slot as their current character.
template <class Draw>
void drawcurrent(int slot, Draw&& draw) {
  // The drawing routines read drawnchar before the slot's own record, so it is set for this draw
  // and cleared afterward, which lets later drawing use the slot's record again.
  mv.drawnchar = &mv.roomchars[slot];
  draw(mirroredchar(mv.roomchars[slot]));
  mv.drawnchar = nullptr;
}

}  // namespace

void shapecharrender0(Canvas& canvas) {
  const Rroom* room = shownroom();
  if (!room) return;
  // Binds the pass's canvas for the drawing routines below and restores the previous canvas on
  // return.
  const DrawCanvasScope scope(canvas);
  // Static, so the vectors keep their storage across frames; they are cleared at the start of each
  // call.
  static std::array<std::vector<ShapeChar>, shapelayers + 1> layers;  // storage kept
  for (auto& l : layers) l.clear();
  eachroomchar(*room, [](int slot, double depth) {
    // Characters beyond layer 48 are left out. Inserting before the first deeper entry keeps each
    // layer in ascending depth, with equal depths in slot order, so shallower characters are drawn
    // first.
    const int layer = depthlayer(depth);
    if (layer > shapelayers) return;
    auto& list = layers[static_cast<std::size_t>(layer)];
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const ShapeChar& c) { return c.depth > depth; });
    list.insert(at, {slot, depth});
  });
  for (int layer = 1; layer <= shapelayers; ++layer)
    for (const ShapeChar& c : layers[static_cast<std::size_t>(layer)])
      drawcurrent(c.slot, [&](bool mirrored) { drawcharreflection(c.slot, mirrored); });
}

void shapecharrender1(Canvas& canvas) {
  const Rroom* room = shownroom();
  const Rfxshape* shape = passshape();
  if (!room || !shape) return;
  const DrawCanvasScope scope(canvas);
  static std::array<std::vector<int>, shapelayers + 1> layers;
  for (auto& l : layers) l.clear();
  eachroomchar(*room, [&](int slot, double depth) {
    // The layer is the rounded depth, at least 1. Only layers from the shape's middle row up to 48
    // are kept.
    const int layer = std::max(roundpx(depth), 1);
    if (layer >= shape->middle && layer <= shapelayers)
      layers[static_cast<std::size_t>(layer)].push_back(slot);
  });
  // The highest layer is drawn first and layer 1 last.
  for (int layer = shapelayers; layer >= 1; --layer)
    for (int slot : layers[static_cast<std::size_t>(layer)])
      drawcurrent(slot, [&](bool mirrored) {
        // mirrorview shifts the image, middle is the mirror's row, and useroompos selects the
        // room-centred shift.
        drawcharmirror(slot, mirrored, shape->mirrorview.x, shape->mirrorview.y, shape->middle,
                       shape->useroompos);
      });
}

void shapemaskrender(Canvas& canvas) {
  // The mask starts opaque black. The shape's quad is erased from it only when the shape is active
  // and its style matches the current pass.
  canvas.fillrect(0, 0, static_cast<float>(mv.screenwidth), static_cast<float>(mv.screenheight),
                  opaqueblack, beNormal);
  const Rroom* room = shownroom();
  const Rfxshape* shape = passshape();
  if (!room || !shape || !shape->active || shape->style != mv.fxshapestyle) return;
  Quad q;
  for (int k = 0; k < 4; ++k) {
    const auto& corner = shape->ecken[k + 1];
    // Corners are stored in room coordinates; subtracting the room's position gives screen
    // coordinates.
    q[static_cast<std::size_t>(k)] = {static_cast<float>(corner.x - room->position.x),
                                      static_cast<float>(corner.y - room->position.y)};
  }
  canvas.fillquad(q, colors4(white), beEraser);
}

void shapemaskapply(Canvas& canvas) {
  const double w = mv.screenwidth, h = mv.screenheight;
  // The mask member drawn this frame is laid over the whole scene with the eraser blend.
  canvas.usetarget(mv.masktarget + (mv.frameparity ^ 1), rectquad(0, 0, w, h));
  canvas.texmap(rectquad(0, 0, w, h), colors4(white), beEraser);
}

}  // namespace qv
