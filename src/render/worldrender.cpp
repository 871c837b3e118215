// The world pass: loading screen, room layers in their fixed order, depth
// layers, image sequence, room-bound texts and lightning bolts.
#include "render/worldrender.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "gamedata/clock.h"
#include "gamedata/drawmath.h"
#include "gamedata/imageregistry.h"
#include "gamedata/mainvars.h"
#include "gameloop/startupstates.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/chardraw.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"
#include "render/objectdraw.h"
#include "render/particledraw.h"
#include "render/screeneffects.h"

namespace qv {

// Layers start at 1. For example, depth 2.5 gives ceil(2.0) = 2, 2.6 gives 3, and 0.3 gives
// ceil(-0.2) = 0, which is raised to 1.
int depthlayer(double depth) {
  // ceil(d - 0.5) is the nearest whole number with an exact half going down.
  const int layer = truncpx(std::ceil(depth - 0.5));
  return std::max(layer, 1);
}

namespace {

// Depth layers are 1 to 48, and room characters are read from slots 1 to 127.
constexpr int layercount = 48;
constexpr int maxdrawnchars = 127;

void drawloadingscreen() {
  const std::uint32_t alpha = lowbyte(std::clamp(mv.loadingalpha, 0, 255));
  const int sw = mv.screenwidth, sh = mv.screenheight;
  if (mv.loadingimage.id != -1) {
    // A copy takes the image's measured size, so mv.loadingimage itself is not changed. The image
    // is centred with the alpha from loadingalpha, clamped to 0..255.
    Rimg image = mv.loadingimage;
    image.width = imagewidth(image.id);
    image.height = imageheight(image.id);
    const int w = image.width, h = image.height;
    drawimage(image, rectquad(sw / 2 - w / 2, sh / 2 - h / 2, sw / 2 + w / 2, sh / 2 + h / 2),
              alphacolor(alpha) | 0xFFFFFFu, beNormal);
    mv.loadingimagedrawn = true;
  }
  // The loading text sits 20 pixels above the bottom edge and is left out during preloading.
  if (mv.gamestate != GameState::preloading) {
    const int x = sw / 2 - textwidth(mv.loadingtext, systemfontnumber) / 2;
    drawtext(drawcanvas(), mv.loadingtext, 0xFFFFFF, systemfontnumber, x, sh - 20,
             static_cast<int>(alpha), 0);
  }
}

void drawparticles(int view) {
  // Only particles whose set-up view matches are drawn, so each of the four calls in drawroom puts
  // them at a different depth. Classic dark and the empty fade state draw none.
  if (mv.effects.classicdark || mv.fadestate == FadeState::leer || mv.particlesetup.view != view) return;
  for (int i = 1; i <= 500; ++i)
    if (mv.particles[i].active) drawparticle(i);
}

// An image of the room under "roo" at its own size with its left/top corner there.
void drawroomimage(const std::string& name, double left, double top, std::uint32_t colour) {
  if (const Rimg* image = imageslot(findimagecached("roo", name)))
    drawimage(*image, boundsquad(left, top, image->width, image->height), colour, beNormal);
}

int objectcount(const Rroom& room) { return std::clamp(room.maxobj, 0, maxroomobjs); }

// Objects of one view style with a state, in slot order.
void drawobjects(const Rroom& room, int viewstyle) {
  // Objects of the one view style are drawn from slots 1 to the clamped count, if they have an
  // instance and a state above zero.
  if (!room.objekt.allocated()) return;
  const auto& objs = room.objekt.get();
  for (int slot = 1; slot <= objectcount(room); ++slot) {
    const Rroomobj& obj = objs[slot];
    if (!obj.instance.empty() && obj.viewstyle == viewstyle && obj.zustand > 0)
      drawobject(slot, mv.currentroom);
  }
}

std::uint32_t shapealpha(const Rfxshape& shape) { return lowbyte(shape.strength); }

// Floor reflections of the fx shapes, filled by the previous frame's passes.
void drawfloorreflections(const Rroom& room) {
  // Floor reflections come from style-0 fx shapes 1 to 3. Each draws the target at its first index
  // plus the frame parity, with an alpha of the low byte of its strength.
  if (!mv.fxshapesenabled) return;
  for (int k = 1; k <= 3; ++k) {
    const Rfxshape& shape = room.fxshape[k];
    const int first = drawdevice().shapetargets[k];
    if (shape.active && shape.style == 0 && first >= 0)
      drawtargetfullscreen(first + mv.frameparity, shapealpha(shape));
  }
}

struct LayerChar {
  int slot;
  double depth;
};

// Each array is indexed by layer, 1 to 48, and index 0 goes unused.
struct Layers {
  std::array<bool, layercount + 1> flagged{};
  std::array<std::vector<int>, layercount + 1> objects;
  std::array<std::vector<LayerChar>, layercount + 1> chars;
  void clear() {
    flagged.fill(false);
    for (auto& v : objects) v.clear();
    for (auto& v : chars) v.clear();
  }
};

bool inlayers(int layer) { return layer >= 1 && layer <= layercount; }

void sortintolayers(const Rroom& room, Layers& layers) {
  if (room.objekt.allocated()) {
    const auto& objs = room.objekt.get();
    for (int slot = 1; slot <= objectcount(room); ++slot) {
      const Rroomobj& obj = objs[slot];
      // Objects of view style 1 flag their layer even with state zero, but only those with a state
      // are queued to be drawn.
      if (obj.instance.empty() || obj.viewstyle != 1 || !inlayers(obj.viewpoint)) continue;
      layers.flagged[obj.viewpoint] = true;
      if (obj.zustand > 0) layers.objects[obj.viewpoint].push_back(slot);
    }
  }
  for (int slot = 1; slot <= maxdrawnchars; ++slot) {
    const Rroomchar& rc = mv.roomchars[slot];
    if (rc.instance.empty() || rc.iswhere != room.name) continue;
    // Each character in this room goes into the layer of its rounded depth and is kept sorted by
    // depth within that layer.
    const double depth = chardepth(rc);
    const int layer = depthlayer(depth);
    if (!inlayers(layer)) continue;
    layers.flagged[layer] = true;
    // Before the first deeper one: equal depths keep slot order.
    auto& list = layers.chars[layer];
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const LayerChar& c) { return c.depth > depth; });
    list.insert(at, {slot, depth});
  }
  for (int k = 1; k <= 3; ++k) {
    const Rfxshape& shape = room.fxshape[k];
    // A style-1 fx shape flags its middle layer, so its reflection is drawn even in a layer with
    // no object or character.
    if (shape.active && shape.style == 1 && inlayers(shape.middle)) layers.flagged[shape.middle] = true;
  }
}

bool ismirrored(const Rroomchar& rc) {
  // A character facing direction 4 is mirrored unless its type has useleft; a type outside the
  // table also gives a mirror.
  return rc.startdirection == 4 &&
         !(mv.characters.valid(rc.sourcenum) && mv.characters[rc.sourcenum].useleft);
}

void drawdepthlayers(const Rroom& room) {
  // layers.clear() runs on every call so nothing from the previous frame or room carries over.
  static Layers layers;  // kept between frames for its storage
  layers.clear();
  sortintolayers(room, layers);
  for (int layer = 1; layer <= layercount; ++layer) {
    // Within each flagged layer, the fx shape reflections go first, then the objects in slot
    // order, then the characters from shallow to deep.
    if (!layers.flagged[layer]) continue;
    if (mv.fxshapesenabled) {
      for (int k = 1; k <= 3; ++k) {
        const Rfxshape& shape = room.fxshape[k];
        const int first = drawdevice().shapetargets2[k];
        if (shape.active && shape.style == 1 && shape.middle == layer && first >= 0)
          drawtargetfullscreen(first + mv.frameparity, shapealpha(shape));
      }
    }
    for (int slot : layers.objects[layer]) drawobject(slot, mv.currentroom);
    for (const LayerChar& c : layers.chars[layer]) {
      Rroomchar& rc = mv.roomchars[c.slot];
      // mv.drawnchar points at the character only while drawchar runs and is reset to null
      // afterwards.
      mv.drawnchar = &rc;
      drawchar(c.slot, ismirrored(rc));
      mv.drawnchar = nullptr;
    }
  }
}

void drawimagesequence() {
  const Rmovie& movie = mv.movie;
  // Needs an active sequence with a count of at least one and a current position inside its image
  // table.
  if (!movie.active || movie.count < 1 || !movie.images.valid(movie.anipos)) return;
  const TRect& d = movie.display;
  drawimageslot(movie.images[movie.anipos], boundsquad(d.left, d.top, d.right, d.bottom),
                0xFFFFFFFFu, beNormal);
}

// A stored colour 0x00BBGGRR with each channel lit by the room light.
TColor littextcolour(TColor colour, const Arr<int, 1, 3>& light) {
  // Each channel is lit separately by its own room light value and put back in its byte of the
  // colour.
  return litchannel(colour & 0xFF, light[1]) | litchannel((colour >> 8) & 0xFF, light[2]) << 8 |
         litchannel((colour >> 16) & 0xFF, light[3]) << 16;
}

void drawroomtexts(const Rroom& room) {
  for (int i = 1; i <= maxtextlines; ++i) {
    const RTextline& line = std::as_const(mv.textlines)[i];
    // Only room-bound lines of this room are drawn, lit by the room and moved by its scroll and
    // wx, without the shake or slide offsets.
    if (line.binded != 1 || !line.zeigen || line.showntext.empty() || line.bindtext != room.name)
      continue;
    drawtext(drawcanvas(), line.showntext, littextcolour(line.farbe, room.lightist), line.fontnum,
             line.pos.x - room.position.x + room.wx, line.pos.y - room.position.y, 255,
             line.align);
  }
}

// A list counts as computed unless its first point's x equals -199.
bool computed(const Arr<TPoint2, 1, 20>& points) { return points[1].x != -199.0f; }

// Alphas: the start line runs from `from` to `to`, the lines between vertices
// and the start of the end line have `inner`, the end line ends with `last`.
struct BoltAlphas {
  std::uint32_t from, to, inner, last;
};

void drawbolt(const Rlightning& bolt, const Arr<TPoint2, 1, 20>& points, std::uint32_t c,
              const BoltAlphas& a) {
  Canvas& canvas = drawcanvas();
  // A bolt of n segments is drawn as n + 1 lines: from the start to point 1, between consecutive
  // points, and from point n to the end. For example, n 3 gives 4 lines.
  const int n = bolt.segments;
  const std::uint32_t inner = alphacolor(a.inner) | c;
  canvas.wuline({bolt.startx, bolt.starty}, points[1], alphacolor(a.from) | c,
                alphacolor(a.to) | c, beNormal);
  for (int j = 1; j < n; ++j) canvas.wuline(points[j], points[j + 1], inner, inner, beNormal);
  canvas.wuline(points[n], {bolt.endx, bolt.endy}, inner, alphacolor(a.last) | c, beNormal);
}

void drawlightnings() {
  for (int i = 1; i <= 10; ++i) {
    const Rlightning& bolt = mv.lightnings[i];
    // The vertex lists hold 20 entries: a bolt claiming more segments (or none)
    // is not drawn rather than read past them.
    if (!bolt.active || bolt.segments < 1 || bolt.segments > 20) continue;
    const std::uint32_t c = swaprgb(bolt.color);
    // The previous vertices are drawn fainter and fade to nothing at both ends, under the current
    // bolt at full alpha.
    if (computed(bolt.lastpoints)) drawbolt(bolt, bolt.lastpoints, c, {0, 0x77, 0x88, 0});
    if (computed(bolt.points)) drawbolt(bolt, bolt.points, c, {0xFF, 0xFF, 0xFF, 0xFF});
  }
}

void drawroom() {
  if (!mv.rooms.valid(mv.currentroom)) return;
  const Rroom& room = mv.rooms[mv.currentroom];
  const bool dark = mv.effects.classicdark;
  const std::uint32_t roomcolour = lightcolour(room.lightist);

  // The parallax image moves half as far as the room, while shake and slide move it the full
  // amount; it is skipped in classic dark.
  if (!dark && !room.paraimage.empty())
    drawroomimage(room.paraimage, -(room.position.x / 2) + mv.shakex + mv.slideoffset.x + room.wx,
                  -(room.position.y / 2) + mv.shakey + mv.slideoffset.y, roomcolour);
  drawparticles(4);
  if (!room.mainimage.empty())
    drawroomimage(room.mainimage, -room.position.x + mv.shakex + mv.slideoffset.x + room.wx,
                  -room.position.y + mv.shakey + mv.slideoffset.y, dark ? 0xFF000000u : roomcolour);
  // The step order sets depth: background, view-style-0 objects, reflections, depth layers,
  // view-style-2 objects, then the sequence, texts, lightning and screen effects on top, with
  // particle views 4 to 1 placed between them.
  drawobjects(room, 0);
  drawfloorreflections(room);
  drawparticles(3);
  drawdepthlayers(room);
  drawparticles(2);
  drawobjects(room, 2);
  drawimagesequence();
  drawroomtexts(room);
  drawlightnings();
  drawparticles(1);
  drawfullscreeneffects();
}

}  // namespace

void renderscene(Canvas& canvas, bool loadingscreen) {
  const DrawCanvasScope scope(canvas);
  // The loading screen draws first, the room only in game and outside the empty fade state, and
  // the transitions on every call, over the rest.
  if (loadingscreen) drawloadingscreen();
  if (mv.gamestate == GameState::ingame && mv.fadestate != FadeState::leer) drawroom();
  drawtransitions();
}

// Shows the loading screen whenever the current game state counts as a loading state.
void renderscene(Canvas& canvas) { renderscene(canvas, isloadingstate(mv.gamestate)); }

}  // namespace qv
