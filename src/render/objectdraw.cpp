// Room objects: colour and blend by kind of room, offsets, and their two images.
#include "render/objectdraw.h"

#include <cstdint>

#include "gamedata/drawmath.h"
#include "gamedata/mainvars.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"

namespace qv {

RoomKind roomkind(int room) {
  // The rooms are compared in this order, so a room equal to both the task bar room and another
  // special room counts as the task bar.
  if (room == mv.taskbarroom) return RoomKind::taskbar;
  if (room == mv.subroomindex) return RoomKind::sub;
  if (room == mv.anyroom) return RoomKind::anywhere;
  if (room == mv.coinroom) return RoomKind::coin;
  return RoomKind::normal;
}

const char* imagecategory(RoomKind kind) {
  switch (kind) {
    case RoomKind::taskbar: return "tas";
    case RoomKind::sub: return "sub";
    case RoomKind::anywhere: return "any";
    case RoomKind::coin: return "coi";
    case RoomKind::normal: break;
  }
  // Normal rooms break out of the switch and get "roo".
  return "roo";
}

namespace {

// A Look holds the colour and blend an object is drawn with; by default that is colour 0 with the
// normal blend.
struct Look {
  std::uint32_t colour = 0;
  int blend = beNormal;
};

// The object's own light with the alpha of a panel room applied to its own.
std::uint32_t panellook(const Rroomobj& obj, std::uint32_t panelalpha) {
  // The panel's alpha scales the object's own alpha. Panel alpha 128 with alphaist 200 gives 128 ×
  // 200 / 255 = 100.4, which rounds to 100. lowbyte keeps the low 8 bits.
  const std::uint32_t alpha = lowbyte(roundpx(panelalpha * obj.alphaist / 255.0));
  return argb(alpha, lowbyte(obj.lightist[1]), lowbyte(obj.lightist[2]), lowbyte(obj.lightist[3]));
}

Look objectlook(const Rroomobj& obj, const Robj& type, RoomKind kind) {
  Look look;
  // drawadd selects the additive blend, but in normal rooms classicdark replaces it with the
  // shadow blend.
  look.blend = type.drawadd ? beAdd : beNormal;
  switch (kind) {
    case RoomKind::sub: look.colour = panellook(obj, mv.subroomalpha); break;
    case RoomKind::coin: look.colour = panellook(obj, mv.coinroomalpha); break;
    case RoomKind::taskbar:
    case RoomKind::anywhere: look.colour = panellook(obj, mv.panelalpha); break;
    case RoomKind::normal:
      if (mv.effects.classicdark) {
        look.colour = alphacolor(obj.alphaist);
        look.blend = beShadow;
      } else if (type.drawadd) {
        look.colour = argb(obj.alphaist, lowbyte(obj.lightist[1]), lowbyte(obj.lightist[2]),
                           lowbyte(obj.lightist[3]));
      } else {
        // The light used is the current room's, not that of the room being drawn. This is why
        // drawobject first checks that currentroom is valid.
        const Arr<int, 1, 3>& room = mv.rooms[mv.currentroom].lightist;
        look.colour = argb(obj.alphaist, litchannel(obj.lightist[1], room[1]),
                           litchannel(obj.lightist[2], room[2]), litchannel(obj.lightist[3], room[3]));
      }
      break;
  }
  return look;
}

}  // namespace

void drawobject(int slot, int room) {
  if (!mv.rooms.valid(room)) return;
  Rroom& r = mv.rooms[room];
  // The slot must be 1..maxroomobjs and the room's object array must be allocated.
  if (!r.objekt.allocated() || slot < 1 || slot > maxroomobjs) return;
  const Rroomobj& obj = r.objekt.get()[slot];
  if (obj.instance.empty() || !mv.gameobjs.valid(obj.sourcenum)) return;
  Robj& type = mv.gameobjs[obj.sourcenum];
  if (!type.frame.allocated() || obj.zustand < 1 || obj.zustand > 10) return;
  const int pos = obj.ani_pos[obj.zustand];
  // Object frames run 1..30.
  if (pos < 1 || pos > 30) return;
  // edit() gives a mutable frame because objframeimage writes the cached image slots into it.
  Rframe& frame = type.frame.edit()[obj.zustand][pos];
  const RoomKind kind = roomkind(room);
  // For a normal room, objectlook indexes mv.rooms by currentroom, so an invalid current room
  // draws nothing.
  if (kind == RoomKind::normal && !mv.rooms.valid(mv.currentroom)) return;
  const Look look = objectlook(obj, type, kind);

  double dx = 0, dy = 0;
  bool shake = true;
  // The task bar is moved to the bottom of the screen. The coin room is placed at coinpos, with
  // r.wx taken off to cancel the wx added to left below. Normal rooms follow the slide offset.
  // Shake applies to every kind except the task bar and anywhere rooms.
  switch (kind) {
    case RoomKind::taskbar:
      dy = mv.screenheight - mv.taskbarheight + mv.taskbaroffset;
      shake = false;
      break;
    case RoomKind::anywhere: shake = false; break;
    case RoomKind::coin:
      dx = mv.coinpos.x - r.wx;
      dy = mv.coinpos.y;
      break;
    case RoomKind::sub: break;
    case RoomKind::normal:
      dx = mv.slideoffset.x;
      dy = mv.slideoffset.y;
      break;
  }
  if (shake) {
    dx += mv.shakex;
    dy += mv.shakey;
  }
  const char* category = imagecategory(kind);
  for (int which = 1; which <= 2; ++which) {
    // Each of the two images is skipped on its own when its slot names no image.
    const Rimg* image = imageslot(objframeimage(frame, which, category));
    if (!image) continue;
    // Each image is placed at the object's position minus the room's position, plus that image's
    // frame offset, and drawn at its own size.
    const double left = obj.position.x - r.position.x + (which == 1 ? frame.x1 : frame.x2) + dx + r.wx;
    const double top = obj.position.y - r.position.y + (which == 1 ? frame.y1 : frame.y2) + dy;
    drawimage(*image, boundsquad(left, top, image->width, image->height), look.colour, look.blend);
  }
}

}  // namespace qv
