// Frame composition.
#include "host/compose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "host/hostvars.h"

namespace qv {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0xFF000000u;

using Corners = std::array<TPoint, 4>;  // top-left, top-right, bottom-right, bottom-left

Quad viewportquad(const TRect& v) { return rectquad(v.left, v.top, v.right, v.bottom); }

// Where the picture lies: the viewport's corners pushed outward by their
// offsets, and the whole shifted by the zoom.
struct Placement {
  Corners corners;
  int sx = 0;
  int sy = 0;
};

Quad mainquad(const TRect& v, const Placement& at) {
  const Corners& c = at.corners;
  const int sx = at.sx, sy = at.sy;
  auto p = [](int x, int y) { return PointF{static_cast<float>(x), static_cast<float>(y)}; };
  return {p(v.left - c[0].x - sx, v.top - c[0].y - sy),
          p(v.right + c[1].x - sx, v.top - c[1].y - sy),
          p(v.right + c[2].x - sx, v.bottom + c[2].y - sy),
          p(v.left - c[3].x - sx, v.bottom + c[3].y - sy)};
}

// Flip turns the quad upside down, mirror left to right; flip goes first.
Quad flipped(Quad q, bool flip, bool mirror) {
  if (flip) {
    std::swap(q[0].y, q[2].y);
    std::swap(q[1].y, q[3].y);
  }
  if (mirror) {
    std::swap(q[0].x, q[1].x);
    std::swap(q[2].x, q[3].x);
  }
  return q;
}

Quad grown(Quad q, float by) {
  q[0].x -= by, q[0].y -= by;
  q[1].x += by, q[1].y -= by;
  q[2].x += by, q[2].y += by;
  q[3].x -= by, q[3].y += by;
  return q;
}

Corners druggedcorners() {
  const Reffects& e = mv.effects;
  return {e.drugged_current[1], e.drugged_current[2], e.drugged_current[3], e.drugged_current[4]};
}

// The "drugged" offsets with the right and bottom ones grown by the zoom, and
// the zoom's shift toward its centre.
Placement zoomedplacement(const Reffects& e, int w, int h) {
  Placement at{druggedcorners()};
  Corners& c = at.corners;
  const double z = e.zoom_current;
  const int gx = roundtoint(w / 100.0 * z - w);
  const int gy = roundtoint(h / 100.0 * z - h);
  c[1].x += gx;
  c[2].x += gx;
  c[2].y += gy;
  c[3].y += gy;
  at.sx = roundtoint(e.zoom_x / 100.0 * z) - e.zoom_x;
  at.sy = roundtoint(e.zoom_y / 100.0 * z) - e.zoom_y;
  return at;
}

// The scene target the picture is drawn from: pixelate reads a reduced copy,
// which holds the game's area divided by the divisor.
struct SceneSource {
  int target;
  int divisor;
};

SceneSource scenesource(const Reffects& e) {
  if (e.pixelate_on) {
    switch (e.pixelate_level) {
      case 1: return {mv.halftarget, 2};
      case 2: return {mv.quartertarget, 4};
      case 3: return {mv.eighthtarget, 8};
      default: break;
    }
  }
  return {mv.scenetarget, 1};
}

// Binds the source target of this frame's parity as the texture.
void usescene(Canvas& canvas, const SceneSource& scene) {
  const int d = scene.divisor;
  const Quad share = rectquad(0, 0, mv.screenwidth / d, mv.screenheight / d);
  canvas.usetarget(scene.target + mv.frameparity, share);
}

int bloomblend(int kind) {
  switch (kind) {
    case 1: return beAdd;
    case 2: return beInvMultiply;
    case 3: return beNormal;
    case 4: return beMultiply;
    case 5: return beSrcColorAdd;
    default: return beNormal;
  }
}

int bloomlayers(int kind) {
  if (kind == 2) return 3;
  return kind >= 4 ? 2 : 6;
}

std::uint32_t whitewithalpha(std::uint32_t alpha) { return alpha << 24 | 0xFFFFFFu; }

// The bloom layers: the picture again, each layer grown by 4 more pixels, the
// bloom's strength in their alpha.
void drawbloom(Canvas& canvas, const Reffects& e, const SceneSource& scene, const Quad& q,
               int blend) {
  // The strength sits in the alpha byte; the fade factor scales it.
  const double scaled = roundhalfeven(static_cast<double>(e.bloom_alpha) * e.bloom_intensity);
  const auto alpha = static_cast<std::uint32_t>(static_cast<std::uint64_t>(scaled) >> 24);
  const Colors4 layer = colors4(whitewithalpha(alpha & 0xFF));
  for (int i = 1; i <= bloomlayers(e.bloom_type); ++i) {
    usescene(canvas, scene);
    canvas.texmap(flipped(grown(q, 4.0f * i), e.flip_on, e.mirror_on), layer, blend);
  }
}

// The motion-blur ghosts: four of the five earlier frames the ghost targets
// keep, each where that frame's corners were while "drugged" moves them.
void drawghosts(Canvas& canvas, const Reffects& e, Placement at, int blend) {
  const Colors4 ghost = colors4(whitewithalpha(e.motionblur_alpha >> 24));
  const bool rest = druggedatrest();
  for (int k = 4; k >= 1; --k) {
    int s = e.motionblur_count1 + k - 1;
    if (s > 5) s -= 5;
    if (s < 1 || s > 5) continue;
    if (!rest) {
      const auto& saved = mv.ghostcorners[s];
      at.corners = {saved[1], saved[2], saved[3], saved[4]};
    }
    canvas.usetarget(mv.ghosttarget + s - 1, rectquad(0, 0, mv.screenwidth, mv.screenheight));
    canvas.texmap(flipped(mainquad(mv.viewport, at), e.flip_on, e.mirror_on), ghost, blend);
  }
}

// The black bars outside the viewport reach the monitor's far edges, or the
// window's where a resized window is larger.
void drawbars(Canvas& canvas, const TRect& v) {
  const int mw = std::max(hv().monitorwidth, canvas.windowwidth());
  const int mh = std::max(hv().monitorheight, canvas.windowheight());
  if (v.left > 0) canvas.fillrect(0, 0, v.left, mh, black, beNormal);
  if (v.right < mw) canvas.fillrect(v.right, 0, v.left + 10, mh, black, beNormal);
  if (v.top > 0) canvas.fillrect(0, 0, mw, v.top, black, beNormal);
  if (v.bottom < mh) canvas.fillrect(0, v.bottom, mw, v.top + 10, black, beNormal);
}

}  // namespace

bool druggedatrest() {
  const Reffects& e = mv.effects;
  if (e.drugged_on) return false;
  for (const TPoint& c : e.drugged_current)
    if (c.x != 0 || c.y != 0) return false;
  return true;
}

bool plaincomposition() {
  const Reffects& e = mv.effects;
  const bool shown = mv.fadestate != FadeState::leer;
  if (mv.gamestate != GameState::ingame || e.classicdark || (shown && e.negative_on) ||
      (shown && e.bloom_intensity > 0) || (e.motionblur_on && shown && e.motionblur_count2 > 10))
    return false;
  if (scenesource(e).target != mv.scenetarget) return false;
  const TRect& v = mv.viewport;
  const Placement at = zoomedplacement(e, mv.screenwidth, mv.screenheight);
  return flipped(mainquad(v, at), e.flip_on, e.mirror_on) == viewportquad(v);
}

bool plainpicture() {
  const TRect& v = mv.viewport;
  // Shown at its own size, the picture is as cheap drawn straight there.
  if (v.right - v.left == mv.screenwidth && v.bottom - v.top == mv.screenheight) return false;
  return plaincomposition();
}

void compositionfiltering(Canvas& canvas) {
  canvas.setmipmapping(true);
  canvas.setantialias(mv.linearfilter);
}

void composegamepicture(Canvas& canvas, int target) {
  const Quad game = rectquad(0, 0, mv.screenwidth, mv.screenheight);
  canvas.begintarget(target, 0, true);
  canvas.usetarget(mv.scenetarget + mv.frameparity, game);
  canvas.texmap(game, colors4(white), beNormal);
  canvas.usetarget(mv.overlaytarget + mv.frameparity, game);
  canvas.texmap(game, colors4(white), beNormal);
}

void composeframe(Canvas& canvas, int composed) {
  const Reffects& e = mv.effects;
  const int w = mv.screenwidth;
  const int h = mv.screenheight;
  const TRect& v = mv.viewport;
  const bool shown = mv.fadestate != FadeState::leer;

  compositionfiltering(canvas);
  const Placement at = zoomedplacement(e, w, h);

  if (composed >= 0) {
    // The window was begun cleared to black: the bars are there already.
    canvas.usetarget(composed, rectquad(0, 0, w, h));
    canvas.texmap(viewportquad(v), colors4(white), beNormal);
    return;
  }

  if (e.classicdark) canvas.fillrect(0, 0, w, h, 0xFF222222u, beNormal);

  const SceneSource scene = scenesource(e);
  int blend = beNormal;
  if (shown && e.negative_on) {
    canvas.fillrect(v.left, v.top, v.right - v.left, v.bottom - v.top, white, beNormal);
    blend = beInvMultiply;
  }
  usescene(canvas, scene);

  if (mv.gamestate != GameState::ingame) {
    if (!e.flip_on && !e.mirror_on) canvas.texmap(viewportquad(v), colors4(white), beNormal);
    return;
  }

  const Quad q = mainquad(v, at);
  canvas.texmap(flipped(q, e.flip_on, e.mirror_on), colors4(white), blend);
  if (shown && e.bloom_intensity > 0) {
    blend = bloomblend(e.bloom_type);  // the ghosts take the bloom's blend as well
    drawbloom(canvas, e, scene, q, blend);
  }
  if (e.motionblur_on && shown && e.motionblur_count2 > 10) drawghosts(canvas, e, at, blend);

  canvas.usetarget(mv.overlaytarget + mv.frameparity, rectquad(0, 0, w, h));
  canvas.texmap(viewportquad(v), colors4(white), beNormal);
  drawbars(canvas, v);
}

}  // namespace qv
