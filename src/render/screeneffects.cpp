// The full-screen effects and transitions.
#include "render/screeneffects.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "gamedata/roomtransition.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/drawdevice.h"
#include "render/imagedraw.h"

namespace qv {

namespace {

constexpr std::uint32_t opaqueblack = 0xFF000000u;
constexpr std::uint32_t whitergb = 0xFFFFFFu;

int sw() { return mv.screenwidth; }
int sh() { return mv.screenheight; }

void fillrect(double left, double top, double width, double height, std::uint32_t colour,
              int blend = beNormal) {
  drawcanvas().fillrect(static_cast<float>(left), static_cast<float>(top),
                        static_cast<float>(width), static_cast<float>(height), colour, blend);
}

// A generated texture over the whole screen, its source quad in texture pixels.
void drawtexture(int target, double sourceside_w, double sourceside_h, std::uint32_t colour,
                 int blend) {
  // A negative target means no texture, so nothing is drawn.
  if (target < 0) return;
  Canvas& canvas = drawcanvas();
  canvas.usetarget(target, rectquad(0, 0, sourceside_w, sourceside_h));
  canvas.texmap(rectquad(0, 0, sw(), sh()), colors4(colour), blend);
}

const Rroom* currentroom() {
  return mv.rooms.valid(mv.currentroom) ? &mv.rooms[mv.currentroom] : nullptr;
}

void fog(const Rroom* room) {
  const Reffects& e = mv.effects;
  // Fog is skipped while its colour value is zero. Otherwise the room light, halved per channel,
  // is added as RGB. For example, light 200, 100, 50 adds 100, 50, 25.
  if (e.fog_alphaist == 0) return;
  std::uint32_t light = 0;
  if (room)
    light = argb(0, lowbyte(room->lightist[1]) / 2, lowbyte(room->lightist[2]) / 2,
                 lowbyte(room->lightist[3]) / 2);
  fillrect(0, 0, sw(), sh(), e.fog_alphaist + light);
}

void noises() {
  const Reffects& e = mv.effects;
  // The frame is clamped to 0..15 and halved, so each noise kind steps through 8 consecutive
  // targets from its first. For example, frame 13 uses the first target plus 6.
  if (e.noise_alphaist > 0)
    drawtexture(mv.noisetarget + std::clamp(e.noise_frame, 0, 15) / 2, sw(), sh(),
                e.noise_alphaist + whitergb, beNormal);
  if (e.colornoise_alphaist > 0)
    drawtexture(mv.colornoisetarget + std::clamp(e.colornoise_frame, 0, 15) / 2, sw(), sh(),
                e.colornoise_alphaist + whitergb, beNormal);
  // Scanlines take a fixed 512x512 source region and use the shadow blend instead of the normal
  // one.
  if (e.scanlines_on)
    drawtexture(mv.scanlinetarget, 512, 512, e.scanlines_alpha + whitergb, beShadow);
}

// The bars jump down a quarter of the screen for the second half of every 50
// drawn frames.
void monitor() {
  Reffects& e = mv.effects;
  if (!e.monitor_on) return;
  // The counter advances on every call and wraps from 50 back to 1, so the jump follows drawn
  // frames and not game ticks.
  if (++e.monitor_frame > 50) e.monitor_frame = 1;
  const int o = e.monitor_frame < 26 ? 0 : sh() / 4;
  const int bar = sh() / 5;
  // Three bars, each a fifth of the screen tall, start at the top, the middle and the bottom edge,
  // all moved by the roll and the jump.
  for (int top : {0, sh() / 2, sh()}) fillrect(0, e.monitor_roll + top + o, sw(), bar, e.monitor_alpha);
}

void super8() {
  const Reffects& e = mv.effects;
  if (!e.super8_on) return;
  // A grey of 15 times the flicker value, cut to its low byte, is added over the screen.
  const std::uint32_t v = lowbyte(15 * e.super8_flicker);
  fillrect(0, 0, sw(), sh(), argb(0xFF, v, v, v), beAdd);
  Canvas& canvas = drawcanvas();
  for (int x : e.super8_linex)
    canvas.wuline({static_cast<float>(x), 0}, {static_cast<float>(x + 4), static_cast<float>(sh())},
                  0x44000000u, 0x66000000u, beNormal);
  // Blotches are drawn only while super8_blotch is below 4. Each one uses vertices 1 to 4 of its
  // entry as a quad.
  if (e.super8_blotch >= 4) return;
  for (const auto& b : e.super8_blotches) {
    Quad q;
    for (int k = 0; k < 4; ++k)
      q[static_cast<std::size_t>(k)] = {static_cast<float>(b[k + 1].x), static_cast<float>(b[k + 1].y)};
    canvas.fillquad(q, {0x66000000u, 0x44000000u, 0x99000000u, 0x77000000u}, beNormal);
  }
}

void whiteflash() {
  const Byte alpha = mv.effects.whiteflash_alpha;
  if (alpha > 0) fillrect(0, 0, sw(), sh(), alphacolor(alpha) + whitergb);
}

void sidebars(const Rroom* room) {
  // Needs widescreen, a valid room and a positive wx; each bar is wx wide.
  if (!mv.widescreen || !room || room->wx <= 0) return;
  fillrect(0, 0, room->wx, sh(), opaqueblack);
  fillrect(sw() - room->wx, 0, sw(), sh(), opaqueblack);
}

// The alpha is 255 - t, so t 0 is fully black and t 255 leaves the screen clear.
void fadeblack(int t) { fillrect(0, 0, sw(), sh(), alphacolor(lowbyte(255 - t))); }

void rectangle(int t) {
  const int p = 255 - t;
  // Border thickness grows as t falls. For example, height 480 and t 127 give p 128, and hb =
  // round(240 / 255 * 128) = 120.
  const int hb = roundpx((sh() / 2) / 255.0 * p);
  const int wb = roundpx((sw() / 2) / 255.0 * p);
  fillrect(0, 0, sw(), hb, opaqueblack);
  fillrect(0, sh() - hb, sw(), sh(), opaqueblack);
  fillrect(0, hb, wb, sh() - hb, opaqueblack);
  fillrect(sw() - wb, hb, sw(), sh() - hb, opaqueblack);
}

void circle(int t) {
  // The radius uses 2t, so the hole spans the half-screen at about t 128. For example, width 640
  // and t 64 give rx = round(320 / 255 * 128) = 161.
  const int ry = roundpx((sh() / 2) / 255.0 * 2 * t);
  const int rx = roundpx((sw() / 2) / 255.0 * 2 * t);
  const int x0 = sw() / 2 - rx, y0 = sh() / 2 - ry;
  const int x1 = x0 + 2 * rx, y1 = y0 + 2 * ry;
  if (mv.holeimage.id >= 0)
    drawimagepart(mv.holeimage, rectquad(0, 0, 512, 512), rectquad(x0, y0, x1, y1), 0xFFFFFFFFu,
                  beNormal);
  // The black fill around the hole is drawn only while the hole's edges are still on screen,
  // within 2 pixels.
  if (sh() / 2 - ry > -2) {
    fillrect(-1, -1, sw() + 2, y0 + 1, opaqueblack);
    fillrect(-1, y1, sw() + 2, sh() + 2, opaqueblack);
  }
  if (sw() / 2 - rx > -2) {
    fillrect(-1, -1, x0 + 1, sh() + 2, opaqueblack);
    fillrect(x1, -1, sw() + 1, sh() + 2, opaqueblack);
  }
}

void shutters() {
  const int s = sh() / 10;
  // Uses the raw fadevalue and not the clamped t. There are ten bands, and band i is covered by e
  // - 10i pixels, capped at the band height. For example, fadevalue 200 gives e 56, which covers
  // bands 0 to 5, with band 5 six pixels deep.
  const int e = 256 - mv.fadevalue;
  for (int i = 0; i <= 9; ++i)
    if (10 * i < e) fillrect(0, i * s, sw(), std::min(e - 10 * i, s), opaqueblack);
}

void clock() {
  const float cx = static_cast<float>(sw() / 2), cy = static_cast<float>(sh() / 2);
  for (int q = 0; q <= 3; ++q) {
    // Each quarter sweeps through 64 units of the remaining value. For example, fadevalue 100
    // leaves 155: quarters 0 and 1 are full, quarter 2 takes 27 and quarter 3 is skipped.
    const int p = std::min(64, 255 - mv.fadevalue - 64 * q);
    if (p <= 0) continue;
    const auto dy = static_cast<float>(roundpx(sh() / 64.0 * p));
    const auto dx = static_cast<float>(roundpx(sw() / 64.0 * p));
    PointF a{cx, cy}, b, c;
    switch (q) {
      case 0: b = {cx, -cy}, c = {cx + dx, -cy + dy}; break;
      case 1: b = {3 * cx, cy}, c = {3 * cx - dx, cy + dy}; break;
      case 2: b = {cx, 3 * cy}, c = {cx - dx, 3 * cy - dy}; break;
      default: b = {-cx, cy}, c = {-cx + dx, cy - dy}; break;
    }
    // Repeating c turns the quad into a triangle from the centre to a point beyond the screen edge
    // and its swept corner.
    drawcanvas().fillquad({a, b, c, c}, colors4(opaqueblack), beNormal);
  }
}

void pattern() {
  const int t = std::clamp(mv.fadevalue, 0, 255);
  switch (transitionstyle(mv.transitionstyle).pattern) {
    case TransitionPattern::fadeblack: fadeblack(t); break;
    case TransitionPattern::rectangle: rectangle(t); break;
    case TransitionPattern::circle: circle(t); break;
    case TransitionPattern::shutters: shutters(); break;
    case TransitionPattern::clock: clock(); break;
    case TransitionPattern::none: break;
  }
}

}  // namespace

void drawfullscreeneffects() {
  // Later effects draw over earlier ones; the side bars come last so no effect spills over them.
  const Rroom* room = currentroom();
  fog(room);
  noises();
  monitor();
  super8();
  whiteflash();
  sidebars(room);
}

void drawtransitions() {
  const bool ingame = mv.gamestate == GameState::ingame;
  // The pattern draws during a fade-in in any game state, but during a fade-out only in game.
  if (mv.fadestate == FadeState::fadein || (ingame && mv.fadestate == FadeState::fadeout)) pattern();
  if (!ingame) return;
  // In the empty state, the whole screen plus a one-pixel margin is covered black.
  if (mv.fadestate == FadeState::leer) fillrect(-1, -1, sw() + 2, sh() + 2, opaqueblack);
  const bool crossfades = transitionstyle(mv.transitionstyle).crossfades;
  if (crossfades && mv.fadestate != FadeState::voll && mv.fadetarget >= 0) {
    int a = std::clamp(255 - mv.fadevalue, 0, 255);
    // The cross-fade target is drawn with alpha 255 - fadevalue while fading in, and fully opaque
    // while fading out or empty.
    if (mv.fadestate == FadeState::fadeout || mv.fadestate == FadeState::leer) a = 255;
    drawtargetfullscreen(mv.fadetarget, static_cast<std::uint32_t>(a));
  }
}

}  // namespace qv
