// Room commands: room changes, sub rooms, the coin room, transitions and fade speed.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "gamedata/expressions.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/roomtransition.h"
#include "gamedata/soundextract.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"
#include "script/costlystatements.h"
#include "script/eventblocks.h"
#include "script/roomfxmask.h"
#include "script/roomimages.h"

namespace qv {

namespace {

// A transition style by name or digit 0..7. Empty text is no style and says
// nothing; any other text that is none says so.
std::optional<int> namedstyle(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const std::optional<int> style = transitionstylenamed(text);
  if (!style) logengine("Transition style " + text + " refused: styles are 0 to 7 or their names");
  return style;
}

bool crossfades() { return transitionstyle(mv.transitionstyle).crossfades; }

void capturefadeframe() {
  host().capturefadeframe();
}

// A style for one room change: the default is kept once, however many one-off
// styles follow before the transition that restores it has ended.
void setoneoffstyle(int style) {
  if (mv.oldtransitionstyle == -1) mv.oldtransitionstyle = mv.transitionstyle;
  mv.transitionstyle = style;
}

void droponeoffstyle() {
  if (mv.oldtransitionstyle == -1) return;
  mv.transitionstyle = mv.oldtransitionstyle;
  mv.oldtransitionstyle = -1;
}

void queueroomevent(int room, std::string_view event) {
  if (mv.rooms.valid(room)) getevent(mv.rooms[room].skript, event, false, "on");
}

// Milliseconds (field 2) as fade ticks.
int fadeticks(const Command& c) {
  return millistoticks(strtoint(lowercase(evaluatefrom(0, c.field(2)))));
}

void buildfxmask(const Rroom& room) {
  mv.fxbitmap = RBitmap{};
  mv.roomfxbitmap = false;
  if (std::optional<RBitmap> mask = roomfxmask(room)) {
    mv.fxbitmap = std::move(*mask);
    mv.roomfxbitmap = true;
  }
}

void extractroomsounds(int r) {
  const Rroom& room = mv.rooms[r];
  if (room.objekt.allocated()) {
    for (int slot = 1; slot <= maxroomobjs; ++slot)
      if (!room.objekt.get()[slot].instance.empty()) extractsounds("obj", r, slot);
  }
  extractsounds("roo", r, 0);
}

// Shows the room on the empty screen; the tick fades it in from the value set here.
void showroom(const std::string& name) {
  if (crossfades() && mv.pendingaction.empty()) capturefadeframe();
  mv.pendingaction.clear();
  mv.currentroom = roomnamed(name);
  if (mv.currentroom == -1) {
    // No room fades in, so a one-off style given for this change must not wait for the next.
    droponeoffstyle();
    logengine("Room " + name + " not loaded: no room has that name");
    return;
  }
  notecostlystatement();
  if (mv.firstroomshown == -1) mv.firstroomshown = mv.currentroom;
  mv.lastroomshown = mv.currentroom;
  const Rroom& room = mv.rooms[mv.currentroom];
  buildfxmask(room);
  for (std::string& state : mv.loadedcharstates)
    if (state == "1") state = "2";
  registerroomimages(mv.currentroom, "roo", true);
  extractroomsounds(mv.currentroom);
  mv.fadevalue = transitionstyle(mv.transitionstyle).startvalue;
  mv.transitioncount = 6;
  logengine("Room loaded \"" + room.name + "\".");
}

}  // namespace

void cmd_return(const Command&) { mv.subroomfadein = false; }

void cmd_coinreturn(const Command&) { mv.coinfadein = false; }

void cmd_popupcoin(const Command&) {
  if (!mv.coininterface || mv.coinpopup) return;
  mv.cointarget = mv.hovertarget;
  TPoint p{mv.mousexy.x - mv.coinanchorx, mv.mousexy.y - mv.coinanchory};
  const TRect& r = mv.coinrect;
  if (r.left + p.x < 0) p.x = -r.left;
  if (r.top + p.y < 0) p.y = -r.top;
  if (r.right + p.x > mv.screenwidth) p.x = mv.screenwidth - r.right;
  if (r.bottom + p.y > mv.screenheight) p.y = mv.screenheight - r.bottom;
  mv.coinpos = p;
  mv.coinpopup = true;
  const std::string room = mv.rooms.valid(mv.coinmenuroom) ? mv.rooms[mv.coinmenuroom].name : "";
  runcommand(cmd_coinsub, "coinsub", {room, inttostr(mv.coinpopupfade)});
}

void cmd_coinsub(const Command& c) {
  const int ticks = fadeticks(c);
  const std::string name = c.name(1);
  const int room = roomnamed(name);
  if (room == -1) {
    if (!mv.coinroomopen) mv.coinroom = 1;  // an open coin room stays as it is
    logengine("Coin room " + name + " not opened: no room has that name");
    return;
  }
  notecostlystatement();
  mv.coinroom = room;
  mv.coinroomfadetime = ticks;
  mv.coinroomfade = 0;
  mv.coinroomcolor = 0x00FFFFFF;
  mv.coinroomalpha = 0;
  mv.coinfadein = true;
  mv.coinroomopen = true;
  queueroomevent(room, "enter");
  mv.infotext.clear();
  mv.pendinghandler.clear();
}

void cmd_subroom(const Command& c) {
  const int ticks = fadeticks(c);
  const std::string name = c.name(1);
  const int room = roomnamed(name);
  if (room == -1) {
    if (!mv.subroomopen) mv.subroomindex = 1;  // an open sub room stays as it is
    logengine("Sub room " + name + " not opened: no room has that name");
    return;
  }
  notecostlystatement();
  mv.subroomindex = room;
  if (name == lowercase(mv.menuroomname)) mv.menuroomopen = true;
  mv.subroomfadetime = ticks;
  mv.subroomfade = 0;
  mv.subroomcolor = 0x00FFFFFF;
  mv.subroomalpha = 0;
  registerroomimages(room, "sub", false);
  queueroomevent(room, "enter");
  mv.infotext.clear();
  mv.pendinghandler.clear();
  mv.subroomfadein = true;
  mv.subroomopen = true;
}

void cmd_realcoinreturn(const Command&) {
  if (!mv.coinroomopen) return;
  mv.menuroomopen = false;
  mv.coinroomopen = false;
  queueroomevent(mv.coinroom, "exit");
  mv.coinpos = {0, 0};
  mv.coinpopup = false;
}

void cmd_realreturn(const Command&) {
  if (!mv.subroomopen) return;
  mv.menuroomopen = false;
  mv.subroomopen = false;
  mv.lastmousetarget = "none";
  mv.hovertarget = "jaaaaaaa";  // names no target: the next pointer move sees a change
  mv.mouseouttarget.clear();
  queueroomevent(mv.subroomindex, "exit");
}

void cmd_fadespeed(const Command& c) {
  const std::string text = trimblanks(expandvars(c.arg, false));
  if (lowercase(text).ends_with("ms")) {
    const int ms = strtoint(trimblanks(std::string_view(text).substr(0, text.size() - 2)));
    mv.fadestep = ms > 0 ? roundtoint(2000.0 / (ms / 20.0)) : 2000;
    return;
  }
  static constexpr std::array<int, 7> steps = {10, 15, 20, 25, 40, 100, 200};  // levels 9..15
  const int level = strtoint(text);
  if (level >= 1 && level <= 8)
    mv.fadestep = level;
  else if (level >= 9 && level <= 15)
    mv.fadestep = steps[static_cast<std::size_t>(level - 9)];
  else
    logengine("Fade speed " + text + " refused: levels are 1 to 15, or a time in ms");
}

void cmd_setscreenchange(const Command& c) {
  const std::optional<int> style = namedstyle(c.wholename());
  if (!style) return;
  // During a one-off style the new default is the one its transition returns to.
  if (mv.oldtransitionstyle != -1)
    mv.oldtransitionstyle = *style;
  else
    mv.transitionstyle = *style;
}

void cmd_unloadroom(const Command&) {
  if (mv.fadestate != FadeState::voll) return;
  if (crossfades()) setoneoffstyle(fadeblackstyle);
  mv.fadevalue = 255;
  mv.pendingaction.clear();
  mv.fadestate = FadeState::fadeout;
}

void cmd_loadroom(const Command& c) {
  const std::optional<int> oneoff = namedstyle(c.name(2));
  const std::string name = c.name(1);
  if (mv.fadestate == FadeState::voll && mv.rooms.valid(mv.currentroom) &&
      mv.rooms[mv.currentroom].name == name)
    return;
  if (oneoff) setoneoffstyle(*oneoff);
  if (mv.fadestate != FadeState::leer) {
    mv.fadevalue = 270;
    if (crossfades()) capturefadeframe();
    mv.pendingaction = "loadroom (" + name + ")";
    mv.fadestate = FadeState::fadeout;
    return;
  }
  showroom(name);
}

}  // namespace qv
