// The pointer routine: scaling, the task bar's pop-out, the hover passes over
// rooms, panels, item grids and text-scene rows, and the hover-change events.
#include "gameloop/pointer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gameloop/hovertargets.h"
#include "gameloop/menu.h"
#include "gameloop/objecthittests.h"
#include "script/eventblocks.h"

namespace qv {

namespace {

// Turns each pointer move into game pixels and finds what the pointer is over, stored as a tagged
// string in mv.hovertarget. mousemove keeps the window position, scales it through the viewport
// and lets the built-in menu take it first. It then clears the target and runs the room pass, the
// panel passes, the walk pass and the text-row pass in that order; a later pass that hits
// overwrites an earlier one, and the walk pass fills only an empty target. A changed target queues
// mouseout for the old one and, through hoverchanged, resets set-aside object states and queues
// mouse for the new one.
const std::string nofocus = "\"none\"";
std::optional<TPoint> lastwindowpos;

// Maps v from lo..hi onto 0..size: with lo 100, hi 740 and size 320 the ratio is 2, so v 420 gives
// 160. An empty range or size returns v unscaled.
int scaled(int v, int lo, int hi, int size) {
  if (hi <= lo || size <= 0) return v;
  return roundtoint((v - lo) / (static_cast<double>(hi - lo) / size));
}

// A pointer position from whatever source (the window, --events, a hover run
// again) on the window: the viewport is centred in it. Every sum and scale of
// the hit tests below stays small.
TPoint inwindow(int x, int y) {
  // The bounds assume the viewport's margin on the far side too: a viewport at x 40..680 allows
  // 0..720, while a negative left keeps that left as the bound.
  const TRect& vp = mv.viewport;
  const int left = std::min(0, vp.left), top = std::min(0, vp.top);
  const int right = std::max(left, vp.right + std::max(0, vp.left));
  const int bottom = std::max(top, vp.bottom + std::max(0, vp.top));
  return {std::clamp(x, left, right), std::clamp(y, top, bottom)};
}

// The gap between the two thresholds keeps the bar from flickering: with screen height 480 and a
// bar 60 high at the bottom, it retracts above y 388 (480 - 60 - 32) and pops out below y 467.
void taskbarpopout(int y) {
  if (!mv.taskbarshown) return;
  const int sh = mv.screenheight;
  if (!mv.taskbartop) {
    if (mv.taskbarout && (y < sh - mv.taskbarheight - sh / 15 || mv.subroomopen))
      mv.taskbarout = false;
    if (!mv.taskbarout && !mv.subroomopen && mv.taskbarauto && y > sh - 13) mv.taskbarout = true;
  } else {
    if (mv.taskbarout && (y > sh / 15 + mv.taskbarsize || mv.subroomopen)) mv.taskbarout = false;
    if (!mv.taskbarout && !mv.subroomopen && mv.taskbarauto && y < 13) mv.taskbarout = true;
  }
}

// Only a present object with a positive state and a script can be hovered.
bool hoverable(const Rroomobj& o) { return !o.instance.empty() && o.zustand > 0 && !o.skript.empty(); }

// A negative or oversized maxobj gives no objects or at most 200.
int objectcount(const Rroom& r) { return std::clamp(r.maxobj, 0, 200); }

// The box is frame aktion's size scaled by zoom, placed by its middle point around the feet
// position less walkpixel; facing 4 without useleft mirrors it about that point. The pointer gets
// the room's scroll added, and edges do not hit.
bool charcontains(const Rroomchar& c, const Rroom& room, int x, int y) {
  if (!mv.characters.valid(c.sourcenum) || c.aktion < 1 || c.aktion > 36) return false;
  const Rcharacter& t = mv.characters[c.sourcenum];
  const int a = c.aktion;
  const double px = c.position.x - c.walkpixel.x, py = c.position.y - c.walkpixel.y, z = c.zoom;
  double left = px - t.middle[a].x * z;
  double right = left + t.width[a] * z;
  if (!t.useleft && c.startdirection == 4) {
    right = px + t.middle[a].x * z;
    left = right - t.width[a] * z;
  }
  const double top = py - t.middle[a].y * z, bottom = top + t.height[a] * z;
  const double rx = x + room.position.x, ry = y + room.position.y;
  return left < rx && rx < right && top < ry && ry < bottom;
}

// The layer is the feet row in room cells, at least 1; a zero cell size puts every character on
// layer 1.
int charlayer(const Rroomchar& c) {
  if (mv.cellsize <= 0) return 1;
  return std::max(1, roundtoint((c.position.y - c.walkpixel.y) / mv.cellsize));
}

// In layered style 1 only objects whose viewpoint is this layer are tested; the highest hitting
// number wins.
void roomobjects(const Rroom& r, int x, int y, int viewstyle, int layer) {
  const auto& objects = r.objekt.get();
  for (int n = 1; n <= objectcount(r); ++n) {
    const Rroomobj& o = objects[n];
    if (!hoverable(o) || o.viewstyle != viewstyle || (viewstyle == 1 && o.viewpoint != layer)) continue;
    if (hittestroomobj(o, x, y)) mv.hovertarget = "obj" + inttostr(n);
  }
}

// The focus character is never a hover target.
void roomcharacters(const Rroom& r, int x, int y, int layer) {
  for (int n = 1; n <= 127; ++n) {
    const Rroomchar& c = mv.roomchars[n];
    if (c.instance.empty() || c.iswhere != r.name || c.instance == mv.focuschar) continue;
    if (charlayer(c) == layer && charcontains(c, r, x, y)) mv.hovertarget = "chr" + inttostr(n);
  }
}

// The task bar band counts only when its room has a main image; without one the band is 0, so the
// bottom test becomes sh + offset > y.
bool roompassruns(int y) {
  const int sh = mv.screenheight;
  int band = 0, off = 0;
  if (mv.taskbarshown && mv.taskbarroom > 0 && mv.rooms.valid(mv.taskbarroom) &&
      !mv.rooms[mv.taskbarroom].mainimage.empty()) {
    band = mv.taskbarheight;
    off = mv.taskbaroffset;
  }
  const bool clear = !mv.taskbarshown || (mv.taskbartop ? band - off < y : sh - band + off > y);
  return clear && !mv.subroomopen && !mv.coinroomopen && !mv.textmode.intextscene;
}

// Tests run back to front, style 0, then per layer objects before characters, then style 2, so a
// hit further on replaces one before it. Flip and mirror apply to the room but not to the anyroom
// objects, which get the raw point.
void roompass(int x, int y) {
  int rx = x, ry = y;
  if (mv.effects.flip_on) ry = mv.screenheight - ry;
  if (mv.effects.mirror_on) rx = mv.screenwidth - rx;
  if (mv.rooms.valid(mv.currentroom)) {
    const Rroom& r = mv.rooms[mv.currentroom];
    roomobjects(r, rx, ry, 0, 0);
    for (int layer = 1; layer <= 48; ++layer) {
      roomobjects(r, rx, ry, 1, layer);
      roomcharacters(r, rx, ry, layer);
    }
    roomobjects(r, rx, ry, 2, 0);
  }
  if (!mv.anyroomname.empty() && mv.anyroom > 0 && mv.rooms.valid(mv.anyroom)) {
    const Rroom& r = mv.rooms[mv.anyroom];
    const auto& objects = r.objekt.get();
    for (int n = 1; n <= objectcount(r); ++n)
      if (hoverable(objects[n]) && objects[n].viewstyle == 2 && hittestanyobj(objects[n], x, y))
        mv.hovertarget = "any" + inttostr(n);
  }
}

using HitTest = bool (*)(const Rroomobj&, int, int);

// kind is the three-letter prefix of the target, followed by the object number.
void panelobjects(int room, const char* kind, HitTest test, int x, int y) {
  const Rroom& r = mv.rooms[room];
  const auto& objects = r.objekt.get();
  for (int n = 1; n <= objectcount(r); ++n)
    if (hoverable(objects[n]) && test(objects[n], x, y)) mv.hovertarget = kind + inttostr(n);
}

// The item grid of a panel room, its cells placed as the inventory is drawn:
// (dx, dy) is where the room is shown, and every grid adds the room's centring
// offset (the coin room's too).
void itemgrid(const Rroom& r, double dx, double dy, int x, int y) {
  // The grid runs column by column; entry is first + cols·(row-1) + c - 2, so with first 1 and 4
  // columns, column 3 of row 2 is entry 6. Cell width and height are itemwidth and itemheight
  // times 50.
  const int num = mv.inventorynum;
  if (num < 1 || num > 5) return;
  const StringList* list = nullptr;
  long first = 0;
  if (mv.focuschar == nofocus) {
    list = &mv.inventories[num];
    first = mv.inventoryscroll[num];
  } else {
    const int i = roomcharslot(mv.focuschar, 127);
    if (i == -1) return;
    list = &mv.roomchars[i].inventory[num];
    first = mv.roomchars[i].inventory_pos[num];
  }
  const long w = roundtoint(r.itemwidth / 0.02), h = roundtoint(r.itemheight / 0.02);
  const long sp = r.itemspacing, cols = r.itemmap.right, rows = r.itemmap.bottom;
  const long size = static_cast<long>(list->size());
  const double left0 = r.itemmap.left - r.position.x + r.wx + 30 + dx;
  const double top0 = r.itemmap.top - r.position.y + 5 + dy;
  for (long c = 1; c <= cols; ++c)
    for (long row = 1; row <= rows; ++row) {
      const long entry = first + cols * (row - 1) + c - 2;  // 0-based
      if (entry >= size) break;  // later rows of this column lie further on
      if (entry < 0) continue;
      const double left = left0 + (c - 1) * (sp + w), top = top0 + (row - 1) * (sp + h);
      if (left < x && x < left + w && top < y && y < top + h) {
        const int item = itemnamed((*list)[static_cast<std::size_t>(entry)], Unnamed::matched);
        if (item != -1) mv.hovertarget = "ite" + inttostr(item);
      }
    }
}

// Task bar, sub-room, then coin room: a later panel's hit overwrites an earlier one. The task bar
// is skipped while fading to leer, in a cutscene, a text scene or with a sub-room open.
void panelpasses(int x, int y) {
  const int sh = mv.screenheight;
  if (mv.fadestate != FadeState::leer && !mv.cutmode.incutscene && mv.taskbarshown && !mv.subroomopen &&
      !mv.textmode.intextscene && mv.taskbarroom > 0 && mv.rooms.valid(mv.taskbarroom)) {
    panelobjects(mv.taskbarroom, "bed", hittesttaskbarobj, x, y);
    const Rroom& r = mv.rooms[mv.taskbarroom];
    if (r.has_itemmap) itemgrid(r, 0, sh - mv.taskbarheight + mv.taskbaroffset, x, y);
  }
  if (mv.subroomopen && mv.rooms.valid(mv.subroomindex)) {
    panelobjects(mv.subroomindex, "sub", hittestsubroomobj, x, y);
    const Rroom& r = mv.rooms[mv.subroomindex];
    if (r.has_itemmap) itemgrid(r, 0, 0, x, y);
  }
  if (mv.coinroomopen && mv.rooms.valid(mv.coinroom)) {
    panelobjects(mv.coinroom, "coi", hittestcoinobj, x, y);
    const Rroom& r = mv.rooms[mv.coinroom];
    if (r.has_itemmap) itemgrid(r, mv.coinpos.x, mv.coinpos.y, x, y);
  }
}

// The built-in menu without its "Really?" box, a disabled mouse and a text
// entry outside the game's menu room keep the pointer from the game.
bool pointerstopped() {
  return (mv.builtinmenu && !mv.menuconfirm) || mv.mousedisabled ||
         (mv.textentry.active && !mv.menuroomopen);
}

// Reached only when no pass found a target; unlike roompassruns, the band here is always the full
// bar height.
void walkpass(int y) {
  if (mv.effects.flip_on) y = mv.screenheight - y;
  if (!mv.hovertarget.empty() || mv.subroomopen || mv.coinroomopen || mv.textmode.intextscene)
    return;
  const int bandtop = mv.screenheight - mv.taskbarheight + mv.taskbaroffset;
  if (!mv.taskbarshown || (mv.taskbartop ? bandtop < y : bandtop > y)) mv.hovertarget = "walk";
}

// The text-scene row at game point (mx, my), -1 for none.
int rowat(int mx, int my) {
  // Without items, rows stack upward from the bottom: with y 300, 4 rows and font height 20 the
  // bottom is 380, so my 365 gives k 1 (row 4) and my 305 gives k 4 (row 1). With items, rows are
  // cells 30 or 60 wide from tm.x + 10.
  const Rtextmode& tm = mv.textmode;
  if (!mv.textsceneitems) {
    const int fh = mv.gamefonts.valid(mv.textfont) ? mv.gamefonts[mv.textfont].patheight : 0;
    if (fh <= 0) return -1;
    const int bottom = tm.y > 0 ? tm.y + tm.rowcount * fh : mv.screenheight;
    const int k = (bottom - my) / fh + 1;
    const int width = tm.width != 0 ? tm.width : mv.screenwidth;
    if (mx < tm.x || mx > tm.x + width) return -1;
    return k > tm.rowcount || k < 1 ? -1 : tm.rowcount - k + 1;
  }
  const int cell = mv.screenwidth == 320 ? 30 : 60;
  const int k = (mx - tm.x - 10) / cell + 1;
  const int top = tm.y != 0 ? tm.y : mv.screenheight - cell;
  if (my < top || my > top + cell) return -1;
  return k > tm.rowcount || k < 1 ? -1 : k;
}

// The row text's first character is dropped before the item lookup.
void textrows() {
  Rtextmode& tm = mv.textmode;
  tm.mouseover = rowat(mv.mousexy.x, mv.mousexy.y);
  if (tm.mouseover > -1 && mv.rowtexts.valid(tm.mouseover)) {
    const std::string& row = mv.rowtexts[tm.mouseover];
    const std::string name = row.size() > 1 ? row.substr(1) : std::string();
    if (const int i = itemindex(name); i != -1) mv.hovertarget = "tsi" + inttostr(i);
  }
}

// A changed hover target restores the objects' states a hover had set aside
// and drops a verb the intelligent cursor chose for the old target.
void hoverchanged() {
  // Objects with inst_zustand set get that state back and their animation restarted; -1 marks
  // nothing set aside.
  mv.infotext.clear();
  const int rooms = std::clamp(mv.roomcount, 0, maxrooms);
  for (int i = 1; i <= rooms; ++i) {
    Rroom& r = mv.rooms[i];
    if (r.name.empty() || !r.objekt.allocated()) continue;
    for (int n = 1; n <= objectcount(r); ++n) {
      Rroomobj& o = r.objekt[n];
      if (o.inst_zustand == -1) continue;
      o.zustand = o.inst_zustand;
      o.zustand_speicher.fill(-1);
      o.ani_step.fill(1);
      o.ani_pos.fill(1);
      o.inst_zustand = -1;
    }
  }
  Rmouse& m = mv.mousestate;
  m.instmouse = 0;
  // The verb chosen for the old target is dropped only past the first command and never for link
  // or givelink.
  if (((m.intelligent && m.rightclick == 1) || m.donothing) && m.currentbefehl > 1 &&
      mv.currentcommand != "link" && mv.currentcommand != "givelink") {
    mv.currentcommand.clear();
    mv.resetverb = true;
  }
  // In a cutscene no mouse event is queued and the mouseout target is left as it was.
  if (!mv.cutmode.incutscene) {
    queuetargetevent(mv.hovertarget, mv.currentroom, "mouse");
    mv.mouseouttarget = mv.hovertarget;
    mv.mouseoutroom = mv.currentroom;
  }
}

}  // namespace

// Before any move the pointer is taken to be at the viewport's centre.
TPoint lastpointerposition() {
  if (lastwindowpos) return *lastwindowpos;
  const TRect& vp = mv.viewport;
  return {(vp.left + vp.right) / 2, (vp.top + vp.bottom) / 2};
}

// Window coordinates to game pixels along each axis.
TPoint ingamepixels(TPoint window) {
  const TRect& vp = mv.viewport;
  return {scaled(window.x, vp.left, vp.right, mv.screenwidth),
          scaled(window.y, vp.top, vp.bottom, mv.screenheight)};
}

// Redoes the menu hover from the last position, without a move.
void menuhoverhere() {
  if (mv.gamestate != GameState::ingame || !mv.builtinmenu) return;
  const TPoint p = ingamepixels(lastpointerposition());
  menuhover(p.x, p.y);
}

// Redoes only the text-scene row, not the item target textrows sets.
void textrowhere() {
  Rtextmode& tm = mv.textmode;
  if (mv.gamestate != GameState::ingame || !tm.intextscene || pointerstopped()) return;
  const TPoint p = ingamepixels(lastpointerposition());
  tm.mouseover = rowat(p.x, p.y);
}

void mousemove(TShiftState, int x, int y) {
  // Kept before the game plays too, so that play starts where the pointer stands.
  lastwindowpos = inwindow(x, y);
  if (mv.gamestate != GameState::ingame) return;
  // Every pass below works in game pixels; mv.mousexy keeps them for textrows.
  const TPoint game = ingamepixels(*lastwindowpos);
  const int gx = game.x, gy = game.y;
  mv.mousexy = game;
  // The menu takes the pointer; only its Really? box lets the game passes run as well.
  if (mv.builtinmenu) {
    menuhover(gx, gy);
    if (!mv.menuconfirm) return;
  }
  if (pointerstopped()) return;
  taskbarpopout(gy);
  // Cleared first, so a target persists only if a pass hits it again.
  mv.hovertarget.clear();
  if (roompassruns(gy)) roompass(gx, gy);
  panelpasses(gx, gy);
  walkpass(gy);
  if (mv.textmode.intextscene) textrows();
  // Mouseout goes to the room the old target was set in, then is cleared so it fires once.
  if (mv.mouseouttarget != mv.hovertarget && !mv.mouseouttarget.empty()) {
    queuetargetevent(mv.mouseouttarget, mv.mouseoutroom, "mouseout");
    mv.mouseouttarget.clear();
  }
  // hoverchanged runs once per change, before lastmousetarget catches up.
  if (mv.lastmousetarget != mv.hovertarget) {
    hoverchanged();
    mv.lastmousetarget = mv.hovertarget;
  }
}

}  // namespace qv
