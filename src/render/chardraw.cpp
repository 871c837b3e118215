// Characters: depth zoom, frame placement about the anchor, light, and the
// floor and wall reflections built on the same placement.
#include "render/chardraw.h"

#include <algorithm>
#include <cstdint>

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "gameloop/mirroranimation.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"

namespace qv {

double roomzoomstep() {
  const int factor = mv.rooms.valid(mv.currentroom) ? mv.rooms[mv.currentroom].zoomfactor : 3;
  switch (factor) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: return factor / 100.0;
    default: return 0.03;
  }
}

double chardepth(const Rroomchar& rc) {
  if (mv.cellsize <= 0) return 0;
  return (static_cast<double>(rc.position.y) - rc.walkpixel.y) / mv.cellsize;
}

double depthzoom(const Rroomchar& rc, double v) {
  double z = 1.0;
  if (mv.rooms.valid(mv.currentroom)) {
    const Rroom& room = mv.rooms[mv.currentroom];
    const double d1 = room.deepline1, d2 = room.deepline2;
    // Rows above the second line count up to the first line. Only a character
    // above the second line shrinks: the original also let the first line's
    // distance through below the second line when the lines were equal or
    // crossed, drawing the character at the minimum size.
    if (v < d2) z = 1 - roomzoomstep() * (d1 >= v ? d2 - d1 : d2 - v);
  }
  z = z * rc.charzoom_ist / 100;
  if (mv.characters.valid(rc.sourcenum) && mv.characters[rc.sourcenum].dontzoom) z = 1.0;
  if (!(z >= 0.05)) z = 0.05;
  return z;
}

bool mirrorflipped(int chartype, int direction) {
  if (mv.characters.valid(chartype) && mv.characters[chartype].useleft) return true;
  return direction != 3;
}

namespace {

Rroomchar* drawnrecord(int slot) {
  if (mv.drawnchar) return mv.drawnchar;
  return mv.roomchars.valid(slot) ? &mv.roomchars[slot] : nullptr;
}

struct Placement {
  int anim = 1;
  double zoom = 1;
  bool flip = false;
  double dx = 0, dy = 0;  // added to left and top (wall mirror)
  bool upsidedown = false;
};

// Steps common to the character and its reflections: the frame of the
// animation, its images mirrored and scaled about the anchor, lit by the room.
void placechar(const Rroomchar& rc, int slot, const Placement& p) {
  if (!mv.rooms.valid(mv.currentroom) || !mv.characters.valid(rc.sourcenum)) return;
  const Rroom& room = mv.rooms[mv.currentroom];
  Rcharacter& type = mv.characters[rc.sourcenum];
  if (!type.frame.allocated() || p.anim < 1 || p.anim > 36) return;
  const int pos = rc.anipos[p.anim];
  if (pos < 1 || pos > 30) return;
  Rframe& frame = type.frame.edit()[p.anim][pos];

  const double z = p.zoom;
  const double e = std::max(z - 1, 0.0);
  const Rimg* images[2] = {imageslot(charframeimage(frame, 1, slot)),
                           imageslot(charframeimage(frame, 2, slot))};
  double xs[2] = {static_cast<double>(frame.x1), static_cast<double>(frame.x2)};
  double ys[2] = {static_cast<double>(frame.y1), static_cast<double>(frame.y2)};
  double mx = type.middle[p.anim].x;
  const double my = type.middle[p.anim].y;
  if (p.flip) {
    const double width = type.width[p.anim];
    for (int k = 0; k < 2; ++k) xs[k] = width - xs[k] - (images[k] ? images[k]->width : 0);
    mx = width - mx;
  }
  for (int k = 0; k < 2; ++k) {
    xs[k] = truncpx((1 - z) * mx + z * xs[k]);
    ys[k] = truncpx((1 - z) * my + z * ys[k]);
  }

  std::uint32_t colour = 0xFFFFFFFFu;
  int blend = beEraser;
  if (!mv.effects.classicdark) {
    colour = argb(0xFF, litchannel(rc.lightist[1], room.lightist[1]),
                  litchannel(rc.lightist[2], room.lightist[2]),
                  litchannel(rc.lightist[3], room.lightist[3]));
    blend = beNormal;
  }

  const int px = roundpx(rc.position.x), py = roundpx(rc.position.y);
  const int wx = roundpx(rc.walkpixel.x), wy = roundpx(rc.walkpixel.y);
  for (int k = 0; k < 2; ++k) {
    const Rimg* image = images[k];
    if (!image) continue;
    const double left = static_cast<double>(px) - room.position.x + xs[k] - mx - wx + mv.shakex +
                        mv.slideoffset.x + room.wx + p.dx;
    double top = static_cast<double>(py) - room.position.y + ys[k] - my - wy + mv.shakey +
                 mv.slideoffset.y + p.dy;
    const double w = truncpx(image->width * z);
    double h = truncpx(image->height * z);
    if (p.upsidedown) {
      const double foot = static_cast<double>(py) - wy;
      const double t = static_cast<double>(py) + ys[k] - my - wy + mv.shakey + mv.slideoffset.y;
      top = 2 * foot - t - mv.screenheight / 60 - room.position.y;
      h = -h;
    }
    const Quad source = rectquad(0, 0, image->width - e, image->height - e);
    const Quad dest = p.flip ? mirrorquad(left, top, w, h) : boundsquad(left, top, w, h);
    drawimagepart(*image, source, dest, colour, blend);
  }
}

// The zoom of drawchar and the floor reflection: the depth zoom, stored in the
// character unless it is stopped, which keeps the zoom stored last.
double storedzoom(Rroomchar& rc) {
  if (!rc.stopzoom) rc.zoom = depthzoom(rc, chardepth(rc));
  return rc.zoom;
}

// The character at its stored zoom, upright or as its floor reflection.
void drawatstoredzoom(int slot, bool mirrored, bool upsidedown) {
  Rroomchar* rc = drawnrecord(slot);
  if (!rc) return;
  Placement p;
  p.anim = rc->aktion;
  p.zoom = storedzoom(*rc);
  p.flip = mirrored;
  p.upsidedown = upsidedown;
  placechar(*rc, slot, p);
}

}  // namespace

void drawchar(int slot, bool mirrored) { drawatstoredzoom(slot, mirrored, false); }

void drawcharreflection(int slot, bool mirrored) { drawatstoredzoom(slot, mirrored, true); }

void drawcharmirror(int slot, bool, int mirrorx, int mirrory, int mirrorline, bool roomcentre) {
  Rroomchar* rc = drawnrecord(slot);
  if (!rc || !mv.rooms.valid(mv.currentroom)) return;
  Placement p;
  p.anim = charanimslot(rc->aktion, rc->sourcenum, rc->speaktime);
  p.flip = mirrorflipped(rc->sourcenum, rc->startdirection);
  const double v = chardepth(*rc);
  const double dist = (v - mirrorline) * mv.cellsize;
  const double z1 = depthzoom(*rc, 2.0 * mirrorline - v);
  const double z2 = depthzoom(*rc, mirrorline);
  p.zoom = z1;
  p.dy = truncpx(mirrory - z1 / z2 * dist - dist);
  p.dx = mirrorx;
  if (roomcentre) {
    const int h = mv.rooms[mv.currentroom].width / 2 -
                  roundpx(static_cast<double>(rc->position.x) - rc->walkpixel.x);
    p.dx = h - roundpx(z1 / z2 * h);
  }
  placechar(*rc, slot, p);
}

}  // namespace qv
