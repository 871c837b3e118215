// The interface pass: its steps in their fixed order, and the screen texts,
// text entry, action line, speech, info text and cursor it draws itself.
#include "render/overlayrender.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "gamedata/drawmath.h"
#include "gamedata/hostservices.h"
#include "gamedata/mainvars.h"
#include "platform/quads.h"
#include "render/choicerows.h"
#include "render/devoverlay.h"
#include "render/drawdevice.h"
#include "render/fonttext.h"
#include "render/frameimage.h"
#include "render/imagedraw.h"
#include "render/inventorydraw.h"
#include "render/menubox.h"
#include "render/panelrooms.h"

namespace qv {

// A function-local static, so the flag starts false on first use and keeps its value across
// frames; lockcursor below sets and clears it.
bool& cursorlocked() {
  static bool locked = false;
  return locked;
}

namespace {

// Choices show in text-scene phase 2, and in phase 3 only while textscenefade is still above zero.
// They never show while the menu room is open.
bool choicesshown() {
  const Rtextmode& tm = mv.textmode;
  return tm.intextscene && (tm.phase == 2 || (tm.phase == 3 && mv.textscenefade > 0)) &&
         !mv.menuroomopen;
}

void drawscreentexts() {
  for (int i = 1; i <= maxtextlines; ++i) {
    const RTextline& line = std::as_const(mv.textlines)[i];
    // Only unbound lines (binding 0) are drawn here, at their own screen position; lines with
    // other bindings are drawn by the panel-room and world passes with those rooms' offsets.
    if (line.binded != 0 || !line.zeigen || line.showntext.empty()) continue;
    drawtext(drawcanvas(), line.showntext, line.farbe, line.fontnum, line.pos.x, line.pos.y,
             line.fadebyte, line.align);
  }
}

// The caret shows for 14 ticks, hides 12, shows 12 and hides 12 of every 50.
bool caretshown() { return mv.tickcount < 14 || (mv.tickcount >= 26 && mv.tickcount <= 37); }

void drawtextentry() {
  const Entertextstuff& e = mv.textentry;
  if (!e.active) return;
  if (!e.showntext.empty())
    drawtext(drawcanvas(), e.showntext, e.color, e.font, e.pos.x, e.pos.y, 255, 0);
  // The entered text is drawn on every frame, but the caret only on the shown ticks.
  if (!caretshown()) return;
  // The sum is taken in long long and clamped to the text length. For example, startpos 2 and
  // cursorpos 5 on a 4-character text give 7, clamped to 4, so the caret sits after the last
  // character.
  const long long before = static_cast<long long>(e.startpos) + e.cursorpos;
  const std::size_t n = static_cast<std::size_t>(
      std::clamp<long long>(before, 0, static_cast<long long>(e.showntext.size())));
  // The caret's left edge is the field's x plus the width of the characters before it, so the
  // underscore lands right after them.
  const double x =
      static_cast<double>(e.pos.x) + textwidth(std::string_view(e.showntext).substr(0, n), e.font);
  drawtext(drawcanvas(), "_", e.color, e.font, x, e.pos.y, 255, 0);
}

// Drops the leading flag character of the info text; an empty or one-character string gives an
// empty result.
std::string afterfirst(const std::string& s) { return s.size() > 1 ? s.substr(1) : std::string(); }

// Builds the verb from the walk word when no command is current, or else from column 2 of the
// command row whose column 1 matches. When several rows match, the last one wins; when none match,
// the verb stays empty. A pending action line replaces the whole result, and otherwise a link
// action text replaces the verb.
std::string actionline() {
  std::string t;
  if (mv.currentcommand.empty()) {
    t = mv.walkword + " ";
  } else {
    for (int i = 1; i <= 20; ++i)
      if (mv.commandlist[i][1] == mv.currentcommand) t = mv.commandlist[i][2] + " ";
  }
  t += afterfirst(mv.infotext);
  if (!mv.pendingactionline.empty())
    t = mv.pendingactionline;
  else if (!mv.linkactiontext.empty())
    t = mv.linkactiontext + afterfirst(mv.infotext);
  return t;
}

double actionliney() {
  const bool bar = mv.taskbarshown && !mv.taskbarroomname.empty();
  if (mv.taskbartop) {
    const double y = bar ? static_cast<double>(mv.taskbarsize) + mv.taskbaroffset : 0.0;
    return y + mv.actionlinemargin;
  }
  double y = static_cast<double>(mv.screenheight) - patheight(1);
  if (bar) y += static_cast<double>(mv.taskbaroffset) - mv.taskbarheight;
  return y - mv.actionlinemargin;
}

void drawactionline() {
  // Cleared first, so mv.actiontext stays empty on any frame where the line is not built (fade not
  // full, cutscene or text scene).
  mv.actiontext.clear();
  if (mv.fadestate != FadeState::voll || mv.cutmode.incutscene || mv.textmode.intextscene) return;
  const std::string t = actionline();
  // Stored before the display checks, so the text is kept even when the line is switched off or
  // hidden by a menu.
  mv.actiontext = t;
  if (!mv.actionlineenabled || !mv.actionlineshown || mv.builtinmenu || mv.menuroomopen) return;
  // Centred on the screen using the width in font 1, with both halves in integer division.
  const int x = mv.screenwidth / 2 - textwidth(t, 1) / 2;
  drawtext(drawcanvas(), t, static_cast<TColor>(mv.infocolor), 1, x, actionliney(), 255, 0);
}

// Pixel sums of positions from game state, held inside Integer.
int px(double v) { return roundpx(v); }

void drawspeeches() {
  const bool inroom = mv.currentroom != -1 && mv.rooms.valid(mv.currentroom);
  // Speech of room characters needs the current room to be valid and text to be shown. Characters
  // in other rooms, characters no longer speaking, and any type or action outside its table are
  // skipped.
  if (inroom && mv.textshown) {
    const Rroom& room = mv.rooms[mv.currentroom];
    for (int slot = 1; slot <= 127; ++slot) {
      const Rroomchar& rc = mv.roomchars[slot];
      if (rc.instance.empty() || rc.iswhere != room.name || rc.speaktime <= 0) continue;
      if (!mv.characters.valid(rc.sourcenum)) continue;
      const Rcharacter& type = mv.characters[rc.sourcenum];
      if (!type.middle.valid(rc.aktion)) continue;
      const double my = type.middle[rc.aktion].y;
      // The character position less its walk offset is rounded, then moved from room to screen by
      // the room's scroll and the widescreen offset wx.
      const double x =
          roundpx(rc.position.x - rc.walkpixel.x) - static_cast<double>(room.position.x) + room.wx;
      // The y is lifted from the feet by the action's middle height, then pushed down by (1 -
      // zoom) times that height. For example, a middle of 100 at zoom 0.5 moves the speech 50
      // pixels lower.
      const double y = roundpx(rc.position.y - my - rc.walkpixel.y) -
                       static_cast<double>(room.position.y) + roundpx((1 - rc.zoom) * my);
      drawspeech(drawcanvas(), rc.speaktext, px(x), px(y), type.textcolor, rc.speakfont,
                 rc.fadetime);
    }
  }
  // Off-screen speech stops when its time has run out. It is also suppressed while text is hidden
  // and the speech has a voice.
  if (mv.offspeechtime <= 0 || (!mv.textshown && mv.offspeechvoice)) return;
  double x = mv.offspeechx, y = mv.offspeechy;
  // Inside a room, the off-screen speech position is in room coordinates and gets the same scroll
  // and wx shift. Outside a room, it is used as given.
  if (inroom) {
    const Rroom& room = mv.rooms[mv.currentroom];
    x += static_cast<double>(room.wx) - room.position.x;
    y -= room.position.y;
  }
  drawspeech(drawcanvas(), mv.offspeechtext, px(x), px(y), static_cast<TColor>(mv.offspeechcolor),
             mv.offspeechfont, mv.offspeechfade);
}

// The cursor slot's hot spot: the pointer less the slot's click point. False
// for a slot outside the cursor table.
bool hotspot(int slot, double& x, double& y) {
  if (!mv.mousestate.clickpoint.valid(slot)) return false;
  x = static_cast<double>(mv.mousexy.x) - mv.mousestate.clickpoint[slot].x;
  y = static_cast<double>(mv.mousexy.y) - mv.mousestate.clickpoint[slot].y;
  return true;
}

void drawinfotext() {
  if (mv.cutmode.incutscene || mv.fadestate != FadeState::voll || mv.builtinmenu) return;
  if (mv.infotext.empty() || mv.infotext.front() != '1') return;
  // Text scenes always use cursor slot 1; otherwise the current command's slot gives the hot spot.
  const int slot = mv.textmode.intextscene ? 1 : mv.mousestate.currentbefehl;
  double hx = 0, hy = 0;
  if (!hotspot(slot, hx, hy)) return;
  const std::string text = afterfirst(mv.infotext);
  const double tw = textwidth(text, 1);
  // The text is centred on the hot spot and then kept on screen. The right-edge check runs last,
  // so it wins for text wider than the screen. For example, width 320, tw 100 and hx 300 give 250,
  // which is moved back to 220.
  double x = hx - textwidth(text, 1) / 2;
  if (x < 0) x = 0;
  if (x + tw > mv.screenwidth) x = mv.screenwidth - tw;
  // Drawn one font-1 line above the hot spot.
  drawtext(drawcanvas(), text, static_cast<TColor>(mv.infocolor), 1, px(x), px(hy - patheight(1)),
           255, 0);
}

void drawcursor() {
  if (mv.cutmode.incutscene || mv.textentry.active) return;
  // The pointer needs the mouse shown or a menu or confirm box up, and is hidden while the view
  // slides.
  if (!(mv.mouseshown || mv.builtinmenu || mv.menuconfirm) || mv.slideoffset != TPoint{}) return;
  // Slot 10 is used whenever the fade is not full; text scenes force slot 1.
  int slot = mv.fadestate == FadeState::voll ? mv.mousestate.currentbefehl : 10;
  if (mv.textmode.intextscene) slot = 1;
  double hx = 0, hy = 0;
  if (!hotspot(slot, hx, hy)) return;
  // The slot's current animation frame names an image under "mou", drawn 32x32 with its corner at
  // the hot spot.
  const int frame = mv.mousestate.ani_pos[slot];
  if (mv.mousestate.frame[slot].valid(frame))
    if (const Rimg* image = imageslot(findimagecached("mou", mv.mousestate.frame[slot][frame])))
      drawimage(*image, boundsquad(hx, hy, 32, 32), 0xFFFFFFFFu, beNormal);
  if (mv.linkitemindex > 0 && mv.linkitemcursor && !mv.builtinmenu &&
      mv.gameitems.valid(mv.linkitemindex)) {
    // The linked item sits 16 pixels right of and below the hot spot, at 25 pixels on a 320-wide
    // screen and 50 pixels otherwise.
    const double size = mv.screenwidth == 320 ? 25 : 50;
    if (const Rimg* image = itemimage(mv.gameitems[mv.linkitemindex]))
      drawimage(*image, boundsquad(hx + 16, hy + 16, size, size), 0xFFFFFFFFu, beNormal);
  }
}

// On the frame a lock becomes wanted, the host cursor position is saved. On the frame it stops
// being wanted, the position is put back. The flag makes each step happen once per change.
void lockcursor() {
  const bool hidden = !mv.mouseshown && mv.mousedisabled && !mv.builtinmenu && !mv.menuconfirm;
  const bool wanted =
      mv.cutmode.incutscene || mv.textentry.active || hidden || mv.slideoffset != TPoint{};
  bool& locked = cursorlocked();
  if (!locked && wanted) {
    locked = true;
    mv.savedcursorpos = host().cursorposition();
  } else if (locked && !wanted) {
    host().setcursorposition(mv.savedcursorpos);
    locked = false;
  }
}

}  // namespace

void renderoverlay(Canvas& canvas) {
  if (mv.gamestate != GameState::ingame) return;
  // Binds canvas as the drawing canvas for every helper below until the function returns.
  const DrawCanvasScope scope(canvas);
  // Later steps draw over earlier ones, so the cursor covers the menus, and the developer line,
  // game info and console go on top of everything.
  if (choicesshown()) drawchoices();
  drawsubroom();
  drawtaskbar();
  drawanyroom();
  drawcoinroom();
  drawscreentexts();
  drawtextentry();
  drawactionline();
  drawspeeches();
  drawinfotext();
  if (mv.menuconfirm) drawconfirmbox();
  // The confirm box takes the place of the built-in menu while both are set.
  if (mv.builtinmenu && !mv.menuconfirm) drawbuiltinmenu();
  drawcursor();
  // Runs every in-game frame after the cursor, whether or not a cursor was drawn.
  lockcursor();
  if (mv.developermode) drawdeveloperline(host().framerate());
  if (mv.gameinfo) drawgameinfo();
  if (mv.konsole.active) drawconsole();
}

}  // namespace qv
