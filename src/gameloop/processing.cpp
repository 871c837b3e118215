// processgame: the start-up state machine, then the in-game steps as a list of
// named step groups. Each group's contents live in the file named for it;
// where a step ends the tick, no later step of the tick runs.
#include "gameloop/processing.h"

#include <cmath>
#include <exception>
#include <string>

#include "gamedata/clock.h"
#include "gamedata/closerequest.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gameloop/cursoranimation.h"
#include "gameloop/editorlink.h"
#include "gameloop/hoverrefresh.h"
#include "gameloop/panelsandtexts.h"
#include "gameloop/particlesandeffects.h"
#include "gameloop/roomview.h"
#include "gameloop/scriptsources.h"
#include "gameloop/speedandmusic.h"
#include "gameloop/startupstates.h"
#include "gameloop/verbactions.h"
#include "gameloop/walking.h"
#include "media/timerspeed.h"
#include "script/commandexecutor.h"

namespace qv {

namespace {

constexpr double msperday = 86400000.0;

// The wall clock as the limiter sees it: whole milliseconds, so that ticks
// within one clock reading count as "no time passed", whatever clock is used.
long long wallclockms(double day) { return std::llround(day * msperday); }

// ---- In game: the steps that run also in the built-in menu --------------------

// A movie wait holds everything until its end time has passed.
bool moviewaiting(long long nowms) {
  if (!mv.timewait) return false;
  if (nowms <= wallclockms(mv.timewaitend)) return true;
  mv.timewait = false;
  return false;
}

void countconsolekey() {
  if (mv.developermode) return;
  mv.consolekeytime = mv.consolekeyheld ? mv.consolekeytime + 1 : 0;
}

// The frame timer catches up with up to 8 ticks back to back; at normal speed
// those that arrive while the wall clock stands still are dropped once three
// ran in a row. A sped-up timer (a skipped cutscene) is never limited.
bool catchuplimited(long long nowms) {
  int& same = mv.sameclockticks;
  if (nowms == wallclockms(mv.lasttime)) {
    if (same < 3) ++same;
  } else {
    same = same == 3 ? 1 : 0;
  }
  mv.lasttime = nowms / msperday;
  return same == 3 && timerspeed() < 51.0;
}

void transitioncountdown() {
  if (mv.transitioncount < 1) return;
  --mv.transitioncount;
  if (mv.transitioncount == 1) docommand(mv.pendingaction);
  if (mv.transitioncount == 5) {
    mv.fadestate = FadeState::fadein;
    mv.transitioncount = 0;
  }
}

void doubleclickcountdown() {
  if (mv.doubleclicktime > 0) --mv.doubleclicktime;
}

// ---- In game: the world, which stands still in the built-in menu --------------

void screeneffectsandspeed() {
  screeneffectsstep();
  timerspeedstep();
  audioratestep();
  lightningstep();
}

void fadesandcountdowns() {
  lightandalphafades();
  viewslide();
  screenshake();
  jiggleanditemcountdowns();
  voicecheck();
  musicducking();
  keyandclickcountdowns();
}

void verbbookkeeping() {
  resetverbslot();
  lowerloopwaits();
  verbactions();
}

void musicandmovement() {
  musiclevelandcrossfade();
  textlinemovement();
  roomobjectmovement();
  taskbarslide();
}

void roomchange() {
  followcontrolledcharacter();
  roomtransition();
  roomscrolling();
  camerafollow();
  characterimages();
  hoverfollowsview();
}

void charactersandanimation() {
  speechtiming();
  roomcharactersstep();
  animationsteps();
}

void ingame() {
  const long long nowms = wallclockms(gameclock().now());
  if (moviewaiting(nowms)) return;
  countconsolekey();
  animatemouse();
  if (mv.devpause) return;
  if (catchuplimited(nowms)) return;
  transitioncountdown();
  if (mv.tickcount == 10) editorlink();
  panelfades();
  doubleclickcountdown();
  if (mv.builtinmenu) return;

  imagesequencestep();
  textlinesstep();
  particlesstep();
  screeneffectsandspeed();
  fadesandcountdowns();
  runscriptsources();
  verbbookkeeping();
  musicandmovement();
  roomchange();
  charactersandanimation();
}

}  // namespace

void processgame() {
  try {
    if (startuptick()) ingame();
  } catch (const std::exception& e) {
    // Statements catch their own errors; this is bad data met by a step itself.
    logengine("Tick stopped: " + errortext(e));
  }
}

void processtick() {
  mv.tickcount = mv.tickcount >= 49 ? 0 : mv.tickcount + 1;
  processgame();
}

}  // namespace qv
