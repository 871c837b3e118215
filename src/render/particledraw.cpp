// Particles: additive white or lit by the room, rotated about the image centre.
#include "render/particledraw.h"

#include <cmath>
#include <cstdint>

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"

namespace qv {

namespace {

// A w x h rectangle turned by angle (radians, clockwise on screen) about its
// centre (w div 2, h div 2), that centre placed at (cx, cy).
Quad turnedquad(int w, int h, double angle, double cx, double cy) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double ox = w / 2, oy = h / 2;
  const Quad box = rectquad(-ox, -oy, w - ox, h - oy);
  Quad out;
  for (int k = 0; k < 4; ++k) {
    const double x = box[k].x, y = box[k].y;
    out[k] = {static_cast<float>(cx + x * c - y * s), static_cast<float>(cy + x * s + y * c)};
  }
  return out;
}

}  // namespace

void drawparticle(int slot) {
  if (!mv.particles.valid(slot) || !mv.rooms.valid(mv.currentroom)) return;
  const Rparticle& part = mv.particles[slot];
  if (!mv.gameobjs.valid(part.objtype)) return;
  Robj& type = mv.gameobjs[part.objtype];
  if (!type.frame.allocated() || part.state < 1 || part.state > 10) return;
  const int pos = part.anipositions[part.state];
  if (pos < 1 || pos > 30) return;
  Rframe& frame = type.frame.edit()[part.state][pos];

  std::uint32_t colour = 0xFFFFFFFFu;
  int blend = beAdd;
  if (!type.drawadd) {
    colour = lightcolour(mv.rooms[mv.currentroom].lightist);
    blend = beNormal;
  }
  const int x = roundpx(part.x), y = roundpx(part.y);
  for (int which = 1; which <= 2; ++which) {
    const Rimg* image = imageslot(objframeimage(frame, which, "par"));
    if (!image) continue;
    const double cx = x + (which == 1 ? frame.x1 : frame.x2);
    const double cy = y + (which == 1 ? frame.y1 : frame.y2);
    drawimage(*image, turnedquad(image->width, image->height, part.angle, cx, cy), colour, blend);
  }
}

}  // namespace qv
