// Cutscene and text-scene commands.
#include <string>

#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"
#include "gamedata/soundextract.h"
#include "gamedata/textfields.h"
#include "media/timerspeed.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"

namespace qv {

namespace {

// The cutscene mode a cutscene or minicut starts in.
void startcutmode(bool fakecut) {
  // Every start leaves skipping off and drops any music or room statement still deferred from an
  // earlier skip.
  Rcutmode& cut = mv.cutmode;
  cut.fakecut = fakecut;
  cut.jumpover = false;
  cut.lastmusic.clear();
  cut.lastroom.clear();
  cut.position = {0, 1};
  cut.notalk = false;
  cut.incutscene = true;
  mv.waitcount = 1;
}

// A layout value of a text scene: relative to the current one, and only a
// positive result counts.
int positivefrom(int current, const std::string& field) {
  // Example: current 100 with field "+20" gives 120. "-200" gives 0, which textscene treats as
  // unset for itemsize.
  try {
    const int v = strtoint(evaluatefrom(current, field));
    return v > 0 ? v : 0;
  } catch (const ConvertError&) {
    return 0;  // a "<" or ">" result is no number here
  }
}

void setrow(const Command& c, ShortInt flag) {
  std::string scene = c.name(1);
  // Here "self" means the running text scene, not a character as selfname would resolve it.
  if (scene == "self") scene = mv.textmode.name_of_scene;
  const int k = cutsceneslot(scene);
  if (k == -1) {
    logengine("Row not changed: no script named " + scene);
    return;
  }
  const int level = strtoint(evaluatefrom(0, c.field(2)));
  const int row = strtoint(evaluatefrom(0, c.field(3)));
  if (level < 1 || level > 9 || row < 1 || row > 9) {
    logengine("Row " + inttostr(row) + " of level " + inttostr(level) + " of " + scene +
              " not changed: levels and rows are 1 to 9");
    return;
  }
  // The flag is 1 from activate and 0 from deactivate.
  mv.textmode.rows[k][level][row] = flag;
}

}  // namespace

void cmd_stopskip(const Command&) {
  // jumpover is cleared first, so applyspeedrule runs with skipping already off. endskip then
  // replays the deferred music and room statements.
  if (!mv.cutmode.jumpover) return;
  mv.cutmode.jumpover = false;
  applyspeedrule();
  endskip();
  // Run through runcommand so that the wait gets the nesting limit and the error boundary. "0.5"
  // is 25 ticks.
  runcommand(cmd_wait, "wait", {"0.5"});
}

void cmd_textscene(const Command& c) {
  const std::string name = c.name(1);
  if (cutsceneslot(name) == -1) {
    logengine("Text scene not started: no script named " + name);
    return;
  }
  Rtextmode& tm = mv.textmode;
  tm.name_of_scene = name;
  tm.x = positivefrom(tm.x, c.field(2));
  tm.y = positivefrom(tm.y, c.field(3));
  tm.width = positivefrom(tm.width, c.field(4));
  tm.itemsize = positivefrom(tm.itemsize, c.field(5));
  // Example: an empty or non-positive field 5 leaves itemsize 0, which becomes 25 on a 320-wide
  // screen and 50 otherwise.
  if (tm.itemsize == 0) tm.itemsize = mv.screenwidth == 320 ? 25 : 50;
  tm.currentlevel = 1;
  tm.phase = 1;
  tm.notalk = false;
  tm.intextscene = true;
  mv.textscenefadein = true;
  mv.textscenefade = 0;
}

void cmd_textscenestyle(const Command& c) {
  // Any other style leaves textsceneitems as it was.
  const std::string style = c.wholename();
  if (style == "useitem") mv.textsceneitems = true;
  if (style == "usetext") mv.textsceneitems = false;
}

void cmd_activate(const Command& c) { setrow(c, 1); }

void cmd_deactivate(const Command& c) { setrow(c, 0); }

void cmd_gotolevel(const Command& c) {
  // The row flags of a scene have nine levels; the row builder reads them.
  const int level = strtoint(evaluatefrom(mv.textmode.currentlevel, c.arg));
  if (level < 1 || level > 9) {
    logengine("Level " + inttostr(level) + " refused: text-scene levels are 1 to 9");
    return;
  }
  mv.textmode.currentlevel = level;
}

void cmd_endscene(const Command&) {
  // A non-zero textscenefade means a fade is running, so the scene is only marked as ending.
  if (mv.textscenefade == 0)
    mv.textmode.intextscene = false;
  else
    mv.textsceneending = true;
}

void cmd_minicut(const Command& c) {
  startcutmode(true);
  // Any first field other than "donthide" hides the UI. A minicut sets no scene name.
  mv.cuthideui = lowercase(c.field(1)) != "donthide";
}

void cmd_cutscene(const Command& c) {
  if (mv.textmode.intextscene) return;
  // A skip of an earlier cutscene ends first, so its deferred music and room statements run before
  // this one.
  runcommand(cmd_stopskip, "stopskip");
  const std::string name = c.name(1);
  // fakecut and cuthideui are set even when the name is unknown and the start fails.
  mv.cutmode.fakecut = false;
  mv.cuthideui = true;
  const int k = cutsceneslot(name);
  if (k == -1) {
    logengine("Cutscene not started: no script named " + name);
    return;
  }
  extractsounds("cut", k, 0);
  if (lowercase(c.field(2)) == "donthide") mv.cuthideui = false;
  mv.cutmode.name_of_scene = name;
  startcutmode(false);
  // A pending handler from before the cutscene is dropped.
  mv.pendinghandler.clear();
}

}  // namespace qv
