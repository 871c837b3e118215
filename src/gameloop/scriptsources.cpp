// The schedule of the script sources. Every fetch clears statementfetched and
// records the statement in currentstatement; every statement runs with its
// source's context flag set, so that a waiting command finds its counter.
#include "gameloop/scriptsources.h"

#include <string>
#include <string_view>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gameloop/hoverrefresh.h"
#include "gameloop/textscenerows.h"
#include "media/timerspeed.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"
#include "script/costlystatements.h"
#include "script/functionruns.h"
#include "script/statementfetcher.h"

namespace qv {

namespace {

std::string fetch(std::string_view source, int index = 4999) {
  mv.statementfetched = false;
  std::string statement = nextcommand(source, index);
  mv.currentstatement = statement;
  return statement;
}

bool isend(const std::string& statement) { return statement == endstatement; }

// Runs a statement in its source's context; false when it ended the source's
// run ("break" leaves currentstatement at the end mark).
bool runin(bool& context, const std::string& statement) {
  context = true;
  docommand(statement);
  context = false;
  return !isend(mv.currentstatement);
}

// Statements one source may still run in this tick.
class Budget {
 public:
  explicit Budget(std::string_view source) : source_(source) {}
  bool spend() {
    // Past the tick's work a source still gets a few statements, so that the
    // loops of a game whose one source runs away go on working.
    const bool intime = tickwork().spend();
    const int weight = tickwork().weight();
    if (!intime && (late_ += weight) > statementsaftertime) {
      if (!tickwork().filecause().empty()) notefileheld();
      return false;
    }
    if (left_ > 0) {
      left_ -= weight;
      files_ += tickwork().fileweight();
      if (!tickwork().filecause().empty()) filecause_ = tickwork().filecause();
      return true;
    }
    // Said by what used up most of it: a source held back by its file work has
    // not run anything like that many statements.
    if (2 * files_ > maxstatementspertick - left_) {
      notefileheld();
      logengine("Script source " + source_ + " stopped for this tick after " + filecause_ +
                ", past the file work of one tick; it goes on in the next tick.");
    } else {
      logengine("Script source " + source_ + " ran " + inttostr(maxstatementspertick) +
                " statements in one tick without waiting; it goes on in the next tick.");
    }
    return false;
  }

 private:
  std::string source_;
  int left_ = maxstatementspertick;
  int late_ = 0;
  // The file work spent, and the last statement that did some.
  long long files_ = 0;
  std::string filecause_;
};

bool anyonetalks() {
  for (int i = 1; i <= 127; ++i)
    if (mv.roomchars[i].speaktime > 0) return true;
  return mv.offspeechtime > 0;
}

bool minicutrunning() { return mv.cutmode.incutscene && mv.cutmode.fakecut; }

// What keeps loop2 and the loop2-style functions from running; a text entry
// holds them too, but does not send them back to their start.
bool loop2heldback() {
  return mv.cutmode.incutscene || mv.textmode.intextscene || mv.pendingforchar || mv.menuroomopen;
}
bool loop2held() { return loop2heldback() || mv.textentry.active; }

void textscenespeechcheck() {
  Rtextmode& tm = mv.textmode;
  if (!tm.intextscene || tm.notalk) return;
  tm.notalk = !anyonetalks();
}

void runtimers() {
  if (mv.textmode.intextscene || mv.cutmode.incutscene || mv.fadestate != FadeState::voll || mv.menuroomopen)
    return;
  for (int k = 1; k <= maxtimers; ++k) {
    if (mv.timerslots[k].empty() || mv.timercounts[k] <= 0) continue;
    if (mv.timercounts[k] > 1) {
      --mv.timercounts[k];
      continue;
    }
    // As with the function slots: once a timer's statement past the tick's
    // work has saved or loaded, the timers still due wait for the next tick.
    tickwork().spend();
    if (tickwork().latefiles()) continue;
    mv.timercounts[k] = 0;
    docommand(mv.timerslots[k]);
    mv.timerslots[k].clear();
  }
}

void videoend() {
  if (mv.videoticks > 0 && --mv.videoticks == 1) runcommand(cmd_stopavi, "stopavi");
}

bool mainscriptmayrun() {
  return mv.mainscript != -1 && mv.fadestate != FadeState::leer && mv.waitmainscript == 0 &&
         !mv.cutmode.incutscene && !mv.textmode.intextscene && !mv.menuroomopen &&
         !mv.textentry.active;
}

// From the top once per tick, until it waits.
void runmainscript() {
  Budget budget(mainsource);
  while (mainscriptmayrun() && budget.spend()) {
    const std::string statement = fetch(mainsource);
    if (isend(statement)) {
      mv.maincursor = {0, 1};
      return;
    }
    if (!runin(mv.inmainscript, statement)) {
      mv.maincursor = {0, 1};
      return;
    }
  }
}

void cutscenespeechcheck() {
  Rcutmode& cm = mv.cutmode;
  if (!cm.incutscene || cm.fakecut || mv.textentry.active || cm.notalk) return;
  cm.notalk = !anyonetalks();
}

bool cutscenemayrun() { return mv.cutmode.incutscene && mv.waitcount == 0 && !mv.textentry.active; }

void cutsceneended() {
  Rcutmode& cm = mv.cutmode;
  if (cm.jumpover) {
    applyspeedrule();
    endskip();
  }
  // A value no hover target has, so the thing under the pointer gets its
  // "mouse" event again.
  mv.lastmousetarget = "aaaaaaaaaaaaaaaaaaaaaa";
  hoverrefresh();
}

void runcutscene() {
  Rcutmode& cm = mv.cutmode;
  if (!cm.incutscene || mv.waitcount != 0 || !cm.notalk || cm.fakecut || mv.textentry.active)
    return;
  const int scene = cutsceneslot(cm.name_of_scene);
  if (scene == -1) {
    // Running nothing for ever would leave the player locked out.
    logengine("Cutscene " + cm.name_of_scene + " not found; it ends.");
    cm.incutscene = false;
    cutsceneended();
    return;
  }
  // The next statement is fetched only when it can run, so none is lost.
  Budget budget(cutscenesource);
  budget.spend();
  std::string statement = fetch(cutscenesource, scene);
  while (cutscenemayrun() && !isend(statement)) {
    runin(mv.incutscenescript, statement);
    if (!cutscenemayrun() || !budget.spend()) break;
    statement = fetch(cutscenesource, scene);
  }
  if (!cm.incutscene) cutsceneended();
}

// The whole queue in one tick, waits or not.
void runenterexitqueue() {
  Budget budget(enterexitsource.name);
  while (!mv.enterexitqueue.empty() && budget.spend()) {
    const std::string statement = fetch(enterexitsource.name);
    if (isend(statement)) return;
    runin(mv.inenterexit, statement);
  }
}

void runfunctionslot(int k) {
  Rfunction& f = mv.functionslots[k];
  if (f.scriptname.empty() || f.scriptpart.empty() || f.warten != 0) return;
  // A held loop2-style function is not fetched from, or its statement would be lost.
  auto held = [&f] { return f.loop2style && loop2held(); };
  if (held()) return;
  // Each slot runs a statement past the tick's work; once one of those saved or
  // loaded, the rest wait for the next tick, or a hundred functions that save
  // would each write a save every tick.
  if (tickwork().latefiles()) return;
  Budget budget(functionsource(k));
  budget.spend();
  runfunction(k, [&] { return held() || !budget.spend(); });
}

void runfunctions() {
  for (int k = 1; k <= maxfunctions; ++k) runfunctionslot(k);
  const bool heldback = loop2heldback();
  for (int k = 1; k <= maxfunctions; ++k) {
    Rfunction& f = mv.functionslots[k];
    if (f.warten > 0) --f.warten;
    if (f.loop2style && f.switch_ && heldback) rewindcursor(functioncursor(k));
  }
}

bool eventqueuemayrun() {
  return !mv.eventqueue.empty() && !mv.textentry.active &&
         (mv.waitcount == 0 || !(mv.textmode.intextscene || minicutrunning()));
}

void endminicut() {
  Rcutmode& cm = mv.cutmode;
  const bool skipped = cm.jumpover;
  cm.fakecut = false;
  cm.incutscene = false;
  if (!skipped) return;
  setslowmotionspeed();
  endskip();
}

void runeventqueue() {
  Budget budget(eventqueuesource.name);
  bool ended = false;
  while (eventqueuemayrun() && budget.spend()) {
    const std::string statement = fetch(eventqueuesource.name);
    if (isend(statement)) {
      ended = true;
      break;
    }
    docommand(statement);
  }
  if (minicutrunning() && (ended || mv.eventqueue.empty())) endminicut();
}

// A loop block runs whole once per tick, from its start, until it waits.
void runloop(SlotSource source, bool& context, const int& wait, bool (*held)()) {
  Budget budget(source.name);
  while (mv.fadestate != FadeState::leer && wait == 0 && !held() && budget.spend()) {
    const std::string statement = fetch(source.name);
    if (isend(statement)) {
      rewindcursor(source.cursor);
      return;
    }
    if (!runin(context, statement)) return;
  }
}

bool neverheld() { return false; }

void runloop1() { runloop(loop1source, mv.inloop1, mv.waitloop1, neverheld); }

void runloop2() {
  if (!loop2held() && mv.fadestate != FadeState::leer && mv.waitloop2 == 0) mv.loop2started = true;
  runloop(loop2source, mv.inloop2, mv.waitloop2, loop2held);
  if (loop2heldback() && mv.loop2started) rewindcursor(loop2source.cursor);
}

}  // namespace

void runscriptsources() {
  logtickpassed();
  tickwork().start();
  textscenespeechcheck();
  textscenechoices();
  runtimers();
  videoend();
  runmainscript();
  if (mv.waitmainscript > 0) --mv.waitmainscript;
  cutscenespeechcheck();
  runcutscene();
  runenterexitqueue();
  runfunctions();
  runeventqueue();
  if (mv.waitcount > 0) --mv.waitcount;
  runloop1();
  runloop2();
}

void lowerloopwaits() {
  if (mv.waitloop1 > 0) --mv.waitloop1;
  if (mv.waitloop2 > 0) --mv.waitloop2;
}

}  // namespace qv
