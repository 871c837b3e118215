// The initial game state after loading: walk targets, main script, menu room,
// and the reset of variables, texts, queues, timers, effects and particles.
#include "gamedata/initialstate.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/random.h"
#include "gamedata/scriptblocks.h"

namespace qv {

namespace {

// Puts each room character's walk target and last position on the grid cell under its position,
// counting cells from 1. With cell size 20, x 45 gives column trunc(45/20)+1 = 3. The cell size is
// the one of the character's room when that room is found; otherwise the value left by the
// previous character stays.
void setwalktargets() {
  for (int i = 1; i <= mv.roomcharcount; ++i) {
    Rroomchar& c = mv.roomchars[i];
    if (const int r = roomnamed(c.iswhere, Unnamed::matched); r != -1) mv.curcellsize = roomcellsize(r);
    c.walkto = {static_cast<int>(std::trunc(c.position.x / mv.curcellsize)) + 1,
                static_cast<int>(std::trunc(c.position.y / mv.curcellsize)) + 1};
    c.lastpos = c.walkto;
  }
}

// The three super8 lines get positions from randomint over the screen width, and every lightning
// gets the same starting values. The particle setup and every particle are switched off.
void reseteffects() {
  mv.effects = Reffects{};
  for (int i = 1; i <= 3; ++i) {
    mv.effects.super8_linex[i] = randomint(mv.screenwidth);
    mv.effects.super8_linevalue[i] = 0;
  }
  for (Rlightning& l : mv.lightnings) {
    l = Rlightning{};
    l.startx = l.starty = 10.0f;
    l.endx = l.endy = 200.0f;
    l.color = 16777215;
    l.segments = 5;
    l.spread = 20;
    l.interval = 2;
    l.countdown = 1;
    for (auto& p : l.points) p = {1.0f, 1.0f};
  }
  mv.particlesetup.active = false;
  mv.particlesetup.amount = -1;
  mv.particlesetup.view = 1;
  for (Rparticle& p : mv.particles) p.active = false;
}

void resettextlines() {
  for (RTextline& t : mv.textlines) {
    t.name.clear();
    t.realtext.clear();
    t.showntext.clear();
    t.bindtext.clear();
    t.zeigen = false;
    t.pos = {1.0f, 1.0f};
    t.fontnum = 1;
    t.binded = 0;
    t.farbe = static_cast<TColor>(mv.infocolor);
    t.sollpos = {1, 1};
    t.movetime = 0;
    t.speedxy = {0, 0};
    t.align = 0;
  }
}

// Groups, variables, text lines, character zooms, image names, sound slots and
// inventories.
void resetgroupsandtables() {
  for (RGroup& g : mv.objgroups) {
    g.name.clear();
    for (auto& o : g.objs) o.clear();
  }
  for (int i = 1; i <= maxgameints; ++i)
    if (mv.gameints.stored(i)) mv.gameints[i] = Rgameint{};
  resettextlines();
  // Only slots holding an instance are touched. Both charzoom_ist and charzoom_soll get the source
  // character's charzoom, or 100 when sourcenum is outside 1..maxcharacters.
  for (int i = 1; i <= maxroomchars; ++i)
    if (!std::as_const(mv.roomchars)[i].instance.empty()) {
      Rroomchar& c = mv.roomchars[i];
      bool typed = c.sourcenum >= 1 && c.sourcenum <= maxcharacters;
      c.charzoom_ist = c.charzoom_soll = typed ? mv.characters[c.sourcenum].charzoom : 100;
    }
  // Only the names are cleared; the ids are left as they are.
  for (long i = 1; i <= 15000; ++i)
    if (mv.imagetable.stored(i)) mv.imagetable[i].name.clear();
  for (int i = 1; i <= 10; ++i) mv.soundslotnames[i].clear();
  mv.speechslot = 3;
  for (int i = 1; i <= 5; ++i) {
    mv.inventories[i].clear();
    mv.inventorycounts[i] = TIntegerList();
    mv.inventoryscroll[i] = 1;
  }
}

// Function slots, keys, text-scene rows, the fade, the queues and the timers.
void resetscriptstate() {
  for (Rfunction& f : mv.functionslots) {
    f.scriptname.clear();
    f.warten = 0;
    f.scriptpart.clear();
    f.loop2style = false;
    f.switch_ = false;
  }
  for (Rkeystate& k : mv.keystate) k = {0, 0, -1};
  mv.textmode.intextscene = false;
  mv.textmode.zwischen.clear();
  // Row states are reset only for cutscene slots that have a name.
  for (int i = 1; i <= maxcutscenes; ++i)
    if (!std::as_const(mv.cutscenes)[i].name.empty()) mv.textmode.rows[i] = Rrowstates{};
  mv.fadestate = FadeState::leer;
  mv.eventqueue.clear();
  mv.enterexitqueue.clear();
  mv.loop1list.clear();
  mv.loop2list.clear();
  mv.timercounts.fill(0);
  for (auto& t : mv.timerslots) t.clear();
}

// The movie, the loaded characters and the slide offset.
void resetmovieandslide() {
  mv.movie.name.clear();
  mv.movie.active = false;
  mv.movie.count = 0;
  mv.movie.images.fill(-1);
  mv.loadedchars.clear();
  mv.loadedcharsources.clear();
  mv.loadedcharstates.clear();
  mv.slideoffset = {0, 0};
  mv.slide = {0, 0};
}

}  // namespace

// Runs the resets after loading. It returns the first cutscene's slot from cutsceneslot, and the
// caller then extracts that cutscene's sounds.
int setdefaultvalues() {
  mv.lasttime = 0;
  mv.mousexy = {0, 0};
  // Integer division: a screen height of 600 gives 12.
  mv.taskbarstep = mv.screenheight / 50;
  // Each recent entry's name becomes 25 dashes.
  for (auto& r : mv.recentnums) r.name = std::string(25, '-');
  mv.textentry.active = false;
  mv.textsceneending = false;
  // The degrees-to-radians factor, about 0.01745.
  mv.degtorad = std::numbers::pi / 180;
  mv.transitioncount = 0;
  mv.warnedvars.clear();

  setwalktargets();

  int ms = cutsceneslot(mv.mainscriptname);
  // mainscript is set and its blocks are scanned only when the name resolves to a positive slot.
  // Otherwise mainscript keeps its previous value.
  if (ms > 0) {
    mv.mainscript = ms;
    scanblocks(ms);
  }
  // The own menu is switched off when no room matches menuroomname.
  if (mv.ownmenu && roomindex(mv.menuroomname, Unnamed::matched) == -1) mv.ownmenu = false;
  resetgroupsandtables();
  mv.cuthideui = true;
  // The quotes are part of the stored value.
  mv.focuschar = "\"none\"";
  mv.extractedsounds.clear();

  // The game starts inside a cutscene, the one named by firstcutscene, at position {0, 1}.
  mv.cutmode.incutscene = true;
  mv.cutmode.fakecut = false;
  mv.cutmode.jumpover = false;
  mv.cutmode.lastmusic.clear();
  mv.cutmode.lastroom.clear();
  mv.cutmode.name_of_scene = mv.firstcutscene;
  mv.cutmode.position = {0, 1};
  int first = cutsceneslot(mv.firstcutscene);

  mv.maincursor = {0, 1};
  mv.cursorcols.fill(1);
  mv.cursorlines.fill(0);
  mv.loop2started = true;

  reseteffects();

  resetscriptstate();
  resetmovieandslide();
  return first;
}

}  // namespace qv
