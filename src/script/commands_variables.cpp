// Number, text and boolean variable commands: setnum, setstring, setbool,
// randomnum and sqrt.
#include <cmath>
#include <string>

#include "gamedata/expressions.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gamedata/random.h"
#include "gamedata/textfields.h"
#include "script/commandcontext.h"
#include "script/commands.h"
#include "script/variableslots.h"

namespace qv {

namespace {

// setnum(mousex;..) and setnum(mousey;..) place the pointer at a game position.
void movepointer(bool horizontal, int value) {
  // The game coordinate is scaled from 0..gamesize onto the viewport's span lo..hi: with
  // screenwidth 640, a viewport from 100 to 1380 and value 320, the pointer goes to
  // 320*1280/640+100 = 740. A game size of zero or less moves nothing.
  const int gamesize = horizontal ? mv.screenwidth : mv.screenheight;
  if (gamesize <= 0) return;
  const TRect& vp = mv.viewport;
  const double lo = horizontal ? vp.left : vp.top;
  const double hi = horizontal ? vp.right : vp.bottom;
  host().movepointer(horizontal, roundtoint(value * (hi - lo) / gamesize + lo));
}

}  // namespace

void cmd_setnum(const Command& c) {
  const std::string name = c.name(1);
  if (name == "mousex" || name == "mousey") {
    // mousex and mousey are never stored as variables; their value only moves the pointer.
    movepointer(name == "mousex", strtoint(expandvars(c.field(2), false)));
    return;
  }
  if (name.empty()) return;
  const int found = cachednumberslot(name);
  // An empty value leaves exprrounded alone; it must then read 0, not the
  // fraction of whatever expression ran before.
  mv.exprrounded = 0;
  // The existing variable's kommawert, or 0 when the name has no slot yet, is handed to
  // evaluatefrom together with the expression text.
  const std::string value = evaluatefrom(found > 0 ? mv.gameints[found].kommawert : 0, c.field(2));
  const int wert = strtoint(value);
  // The slot is created only after the expression has been evaluated. When no slot can be made,
  // the result is dropped.
  const int slot = found > 0 ? found : newvariableslot(name, true);
  if (slot < 0) return;
  Rgameint& v = mv.gameints[slot];
  v.wert = wert;
  // wert holds the whole number from strtoint, and kommawert keeps exprrounded.
  v.kommawert = mv.exprrounded;
  v.isstring = false;
}

void cmd_setstring(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  std::string text = expandvars(langtext(c.field(2), "setstring"), false);
  const int slot = variableslot(name);
  if (slot < 0) return;
  mv.gameints[slot].text = std::move(text);
  mv.gameints[slot].isstring = true;
}

void cmd_setbool(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  const std::string value = lowercase(c.field(2));
  const bool checked = value == "true" || value == "1";
  if (const int i = boolslot(name); i != -1) {
    mv.gamebools[i].checked = checked;
    return;
  }
  const int free = boolslot("", Unnamed::matched);
  if (free < 0) return;
  mv.gamebools[free].name = name;
  mv.gamebools[free].checked = checked;
}

void cmd_randomnum(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  const int found = cachednumberslot(name);
  const int maximum = strtoint(evaluatefrom(0, c.field(2)));
  // One is added to randomint's result. wert and kommawert get the same whole number, so a later
  // sqrt works from it.
  const int value = randomint(maximum) + 1;
  const int slot = found > 0 ? found : newvariableslot(name, true);
  if (slot < 0) return;
  Rgameint& v = mv.gameints[slot];
  v.wert = value;
  v.kommawert = value;
  v.isstring = false;
}

void cmd_sqrt(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  // Every slot under the name is walked and string slots are skipped. Only the first number slot
  // changes: a kommawert of 2 becomes 1.414…, and wert becomes 1.
  for (int i = gameintslot(name); i > 0; i = nextgameintslot(name, i)) {
    Rgameint& v = mv.gameints[i];
    if (v.isstring) continue;
    // A negative number has no square root: the variable stays as it is.
    if (v.kommawert < 0) return;
    v.kommawert = std::sqrt(v.kommawert);
    v.wert = roundtoint(v.kommawert);
    return;
  }
}

}  // namespace qv
