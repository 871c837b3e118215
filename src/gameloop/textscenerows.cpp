// Building the choice rows of a text scene's current level.
#include "gameloop/textscenerows.h"

#include <exception>
#include <optional>
#include <string>

#include "gamedata/expressions.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/textfields.h"
#include "gameloop/pointer.h"
#include "script/eventblocks.h"

namespace qv {

namespace {

using RowFlags = Arr<ShortInt, 1, 9>;
using LevelFlags = Arr<RowFlags, 1, 9>;

void endtextscene(const std::string& why) {
  logengine(why);
  mv.textmode.intextscene = false;
}

// The text of a choice row from its header "row (n;text;active)", or nothing
// when the row is switched off. Field 3 decides only until the row's flag is
// first set; the flag then lasts for the whole game.
std::optional<std::string> choicetext(int scene, const std::string& header) {
  const std::string number = getfield(header, 1);
  const int row = strtoint(number);
  const int level = mv.textmode.currentlevel;
  // Levels beyond 9 have no flags to keep; their rows decide by field 3 alone.
  ShortInt* flag = LevelFlags::valid(level) && RowFlags::valid(row)
                       ? &mv.textmode.rows[scene][level][row]
                       : nullptr;
  int active = flag ? *flag : -1;
  if (active == -1) {
    const std::string initial = getfield(header, 3);
    active = lowercase(initial) == "true" || initial == "1" ? 1 : 0;
    if (flag) *flag = static_cast<ShortInt>(active);
  }
  if (active != 1) return std::nullopt;
  std::string text = number + expandvars(langrow(getfield(header, 2)), false);
  if (mv.textsceneitems) text = lowercase(text);
  return text;
}

void buildrows() {
  Rtextmode& tm = mv.textmode;
  tm.mouseover = -1;
  mv.rowtexts.fill(std::string());
  const int scene = cutsceneslot(tm.name_of_scene);
  if (scene == -1) {
    endtextscene("Text scene " + tm.name_of_scene + " not found; it ends.");
    return;
  }
  for (;;) {
    mv.textsceneblock.clear();
    getevent(mv.cutscenes[scene].skript, inttostr(tm.currentlevel), true, "level");
    if (!mv.textsceneblock.empty()) break;
    if (tm.currentlevel == 1) {
      endtextscene("Text scene " + tm.name_of_scene + " has no level 1; it ends.");
      return;
    }
    tm.currentlevel = 1;
  }
  tm.zwischen = {mv.textsceneblock};

  int count = 0;
  for (int n = 1; n <= 9; ++n) {
    mv.rowheader.clear();
    getevent(tm.zwischen, inttostr(n), true, "row");
    if (mv.rowheader.empty()) continue;
    try {
      if (std::optional<std::string> text = choicetext(scene, mv.rowheader))
        mv.rowtexts[++count] = std::move(*text);
    } catch (const std::exception& e) {
      logengine("Row " + inttostr(n) + " of text scene " + tm.name_of_scene +
                " left out: " + errortext(e));
    }
  }
  tm.rowcount = count;
  if (count > 0) {
    tm.phase = 2;
    textrowhere();  // a row shown under a still pointer is chosen by one click
  } else if (tm.currentlevel == 1)
    tm.intextscene = false;
  else
    tm.currentlevel = 1;  // built again next tick
}

}  // namespace

void textscenechoices() {
  Rtextmode& tm = mv.textmode;
  if (!tm.intextscene || !tm.notalk || mv.textsceneending) return;
  if (tm.phase == 3 && mv.eventqueue.empty()) {
    tm.phase = 1;
    mv.textscenefadein = true;
    mv.textscenefade = 0;
  }
  if (tm.phase == 1) buildrows();
}

}  // namespace qv
