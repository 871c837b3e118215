// Panel rooms: background image, objects of any view style in slot order, the
// inventory grid when the room has one, then the text lines bound to it.
#include "render/panelrooms.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/mainvars.h"
#include "platform/canvas.h"
#include "platform/quads.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"
#include "render/inventorydraw.h"
#include "render/objectdraw.h"

namespace qv {

namespace {

// Text-line bindings.
constexpr int boundtoroom = 1, boundtomenu = 2, boundtoanyroom = 3, boundtotaskbar = 4;

// Panels are hidden only in a cutscene that has cuthideui set.
bool hideui() { return mv.cutmode.incutscene && mv.cuthideui; }

// Draws the room's main image from the given category at its own size, tinted by colour; nothing
// is drawn when the image is not found.
void drawbackground(const Rroom& room, const char* category, double left, double top,
                    std::uint32_t colour) {
  if (const Rimg* image = imageslot(findimagecached(category, room.mainimage)))
    drawimage(*image, boundsquad(left, top, image->width, image->height), colour, beNormal);
}

void drawobjects(const Rroom& room, int index) {
  if (!room.objekt.allocated()) return;
  // Slots 1 to maxobj are walked, with maxobj clamped to 0..maxroomobjs; objects of every view
  // style are drawn if they have an instance and a state above zero.
  const int count = std::clamp(room.maxobj, 0, maxroomobjs);
  for (int slot = 1; slot <= count; ++slot) {
    const Rroomobj& obj = room.objekt.get()[slot];
    if (!obj.instance.empty() && obj.zustand > 0) drawobject(slot, index);
  }
}

// Lines shown with that binding (and, for room-bound lines, bound to that room),
// moved by (dx, dy).
void drawlines(int binding, const std::string& roomname, double dx, double dy, int alpha) {
  for (int i = 1; i <= maxtextlines; ++i) {
    const RTextline& line = std::as_const(mv.textlines)[i];
    if (line.binded != binding || !line.zeigen || line.showntext.empty()) continue;
    // Only room-bound lines must also match the room name; the other bindings draw every line they
    // hold.
    if (binding == boundtoroom && line.bindtext != roomname) continue;
    drawtext(drawcanvas(), line.showntext, line.farbe, line.fontnum, line.pos.x + dx,
             line.pos.y + dy, alpha, line.align);
  }
}

}  // namespace

void drawsubroom() {
  if (!mv.subroomopen || mv.subroomalpha == 0 || !mv.rooms.valid(mv.subroomindex)) return;
  const Rroom& room = mv.rooms[mv.subroomindex];
  const std::uint32_t colour = static_cast<std::uint32_t>(mv.subroomcolor);
  // The sub room is placed like the world view: moved back by the room's scroll position and right
  // by the widescreen offset wx.
  const double dx = -room.position.x + room.wx, dy = -room.position.y;
  drawbackground(room, "sub", dx, dy, colour);
  drawobjects(room, mv.subroomindex);
  if (room.has_itemmap)
    drawinventory(mv.focuschar, mv.subroomindex, 0, 0, colour, mv.subroomalpha, 0, 0);
  // Menu-bound lines are drawn only when this room is the menu room, and before the room-bound
  // lines so that those lie on top.
  if (mv.menuroomname == room.name) drawlines(boundtomenu, room.name, dx, dy, mv.subroomalpha);
  drawlines(boundtoroom, room.name, dx, dy, mv.subroomalpha);
}

void drawtaskbar() {
  if (hideui() || mv.textmode.intextscene || !mv.taskbarshown || mv.builtinmenu ||
      mv.menuroomopen || !mv.rooms.valid(mv.taskbarroom))
    return;
  const Rroom& room = mv.rooms[mv.taskbarroom];
  // The bar's top is the screen bottom less its height plus its offset. For example, 480 - 60 + 10
  // = 430, so a positive offset slides the bar down.
  const double ty = static_cast<double>(mv.screenheight) - mv.taskbarheight + mv.taskbaroffset;
  const std::uint32_t colour = mv.taskbaralpha + 0xFFFFFFu;
  const double dx = -room.position.x + room.wx, dy = ty - room.position.y;
  drawbackground(room, "tas", dx, dy, colour);
  drawobjects(room, mv.taskbarroom);
  if (room.has_itemmap)
    drawinventory(mv.focuschar, mv.taskbarroom, mv.taskbarheight, mv.taskbaroffset, colour,
                  mv.panelalpha, 0, 0);
  drawlines(boundtotaskbar, room.name, dx, dy, mv.panelalpha);
}

void drawanyroom() {
  // The anywhere room draws no background and no inventory: only its objects and the
  // anywhere-bound lines.
  if (mv.anyroomname.empty() || hideui() || mv.textmode.intextscene || mv.menuroomopen ||
      !mv.rooms.valid(mv.anyroom))
    return;
  const Rroom& room = mv.rooms[mv.anyroom];
  drawobjects(room, mv.anyroom);
  drawlines(boundtoanyroom, room.name, -room.position.x + room.wx, -room.position.y, mv.panelalpha);
}

void drawcoinroom() {
  if (!mv.coinroomopen || mv.coinroomalpha == 0 || !mv.rooms.valid(mv.coinroom)) return;
  const Rroom& room = mv.rooms[mv.coinroom];
  const std::uint32_t colour = static_cast<std::uint32_t>(mv.coinroomcolor);
  // The coin interface is placed at coinpos rather than by the room's scroll. Its menu lines are
  // moved only by the negated room position.
  drawbackground(room, "coi", mv.coinpos.x, mv.coinpos.y, colour);
  drawobjects(room, mv.coinroom);
  if (room.has_itemmap)
    drawinventory(mv.focuschar, mv.coinroom, 0, 0, colour, mv.coinroomalpha, mv.coinpos.x,
                  mv.coinpos.y);
  if (mv.menuroomname == room.name)
    drawlines(boundtomenu, room.name, -room.position.x, -room.position.y, mv.coinroomalpha);
}

}  // namespace qv
