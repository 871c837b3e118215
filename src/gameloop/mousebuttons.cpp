// The mouse-button routines: skipping, row choice, verb cycling, walk orders
// and the events of the thing under the pointer.
#include "gameloop/mousebuttons.h"

#include <algorithm>
#include <string>
#include <utility>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gameloop/hovertargets.h"
#include "gameloop/menu.h"
#include "gameloop/pointer.h"
#include "gameloop/skipspeech.h"
#include "script/commandexecutor.h"
#include "script/commands.h"
#include "script/eventblocks.h"

namespace qv {

namespace {

// The focuschar value that means no character is controlled; the walk, stop and "cant" steps below
// are skipped while it is set.
const std::string nofocus = "\"none\"";

bool verbkind(std::string_view kind) {
  for (std::string_view k : {"obj", "chr", "ite", "bed", "sub"})
    if (kind == k) return true;
  return false;
}

// Clicks skip during a cutscene, or in a text scene at phase 3 once rowclickdelay has counted
// down. choosetextrow sets the delay to 25, so clicks right after choosing a row do not skip the
// answer.
bool skipping() {
  const Rtextmode& tm = mv.textmode;
  return mv.cutmode.incutscene || (tm.intextscene && tm.phase == 3 && mv.rowclickdelay == 0);
}

// waitcount is zeroed unless it is -1 or a new game is being chosen from the menu.
void skip() {
  skipspeech();
  if (mv.waitcount != -1 && mv.menuchoice != "new") mv.waitcount = 0;
  // Objects on their way jump to where they were going.
  const int rooms = std::clamp(mv.roomcount, 0, maxrooms);
  for (int i = 1; i <= rooms; ++i) {
    Rroom& r = mv.rooms[i];
    if (r.name.empty() || !r.objekt.allocated()) continue;
    for (Rroomobj& o : r.objekt.edit())
      if (!o.instance.empty())
        o.position = {static_cast<float>(o.sollpos.x), static_cast<float>(o.sollpos.y)};
  }
}

// Only in phase 2 of a text scene with a valid hovered row. The row's event in zwischen is named
// by the row text's first character, so a row reading "3..." runs event "3". The text scene then
// starts fading out.
void choosetextrow() {
  Rtextmode& tm = mv.textmode;
  if (!tm.intextscene || tm.phase != 2 || tm.mouseover == -1 || !mv.rowtexts.valid(tm.mouseover))
    return;
  mv.textscenefadein = false;
  getevent(tm.zwischen, mv.rowtexts[tm.mouseover].substr(0, 1), false, "row");
  mv.rowclickdelay = 25;
  tm.phase = 3;
}

// Looks up event on the hover target into pendinghandler; true when found.
bool lookuptarget(std::string_view event) {
  // Cleared first, so that an empty handler after getevent means the target has no such event.
  mv.pendinghandler.clear();
  if (const StringList* script = targetscript(mv.hovertarget, mv.currentroom))
    getevent(*script, event, true, "on");
  if (mv.pendinghandler.empty()) return false;
  if (targetkind(mv.hovertarget) == "chr") mv.pendingforchar = true;
  return true;
}

// A double click needs the window opened by the previous click (doubleclicktime above 0) and a
// verb-taking target with info text. Without a "doubleclick" handler the window is closed, and
// mousedown then reopens it at 15, so this click counts as the first of a new pair.
bool doubleclick() {
  if (mv.doubleclicktime <= 0 || mv.cutmode.incutscene || !verbkind(targetkind(mv.hovertarget)) ||
      mv.infotext.empty())
    return false;
  if (lookuptarget("doubleclick")) return true;
  mv.doubleclicktime = 0;
  return false;
}

// Stops the controlled character on the cell it stands in; cells are 1-based: cell size 20 and x
// 45 give 45/20 = 2.25, truncated to 2, plus 1 = 3. The cell size comes from the character's room
// when that room is found, else the last one stays. A size of 0 or less returns before dividing.
void stopcontrolled() {
  const int i = roomcharslot(mv.focuschar, 127);
  if (i == -1) return;
  Rroomchar& c = mv.roomchars[i];
  const int r = roomnamed(c.iswhere, Unnamed::matched);
  if (r != -1) mv.curcellsize = roomcellsize(r);
  if (mv.curcellsize <= 0) return;
  c.walkto = {trunctoint(c.position.x / mv.curcellsize) + 1,
              trunctoint(c.position.y / mv.curcellsize) + 1};
}

// A click on free floor (walking there or not) drops the item held for use,
// and with it the verb "link" or "givelink": with verbs cycled by the right
// button the cursor's own verb comes back, otherwise no verb is left. A verb
// naming no held item would leave the action line without its verb.
void resetlink() {
  mv.linkitem.clear();
  mv.linkactiontext.clear();
  const Rmouse& m = mv.mousestate;
  if (!(m.rightclick == 1 && !m.intelligent)) {
    mv.currentcommand.clear();
    mv.mousestate.currentbefehl = 1;
  } else if (mv.currentcommand == "link" || mv.currentcommand == "givelink") {
    mv.currentcommand = slotverb(m.currentbefehl);
  }
}

void walkorder() {
  resetlink();
  if (!mv.rooms.valid(mv.currentroom)) return;
  const Rroom& r = mv.rooms[mv.currentroom];
  int x = mv.mousexy.x, y = mv.mousexy.y;
  // Mirror and flip are undone so that the cell matches the room as it is stored, not as it is
  // drawn.
  if (mv.effects.mirror_on) x = mv.screenwidth - x;
  if (mv.effects.flip_on) y = mv.screenheight - y;
  mv.curcellsize = roomcellsize(mv.currentroom);
  if (mv.curcellsize <= 0) return;
  // Only x takes off the centring offset wx, and only x is clamped at 0. Cell size 20, x 100,
  // scroll 40 and wx 0 give 140/20 = 7, so cell 8.
  const int cx = std::max(0, trunctoint((x + r.position.x - r.wx) / mv.curcellsize) + 1);
  const int cy = trunctoint((r.position.y + y) / mv.curcellsize) + 1;
  // Slots are read through a const view, and a writable reference is taken only for the matching
  // character.
  const auto& chars = std::as_const(mv.roomchars);
  for (int i = 1; i <= maxroomchars; ++i)
    if (const Rroomchar& seen = chars[i];
        !seen.instance.empty() && seen.instance == mv.focuschar && seen.moveable && !seen.islinked) {
      Rroomchar& c = mv.roomchars[i];
      c.walkto = {cx, cy};
      c.walkrest = {0, 0};
      c.isrunning = false;
      // Every room-character slot holding the controlled character's instance gets the order if it
      // is moveable and not linked.
      c.lookto = 999;
    }
}

// A right click off the floor either opens the coin popup (once, while none shows) or sets the
// first verb, queues "rightclick" and sets rightclicked, which makes verblookup do nothing.
// Outside cutscenes "click" is queued too.
void dispatch(MouseButton button) {
  mv.pendinghandler.clear();
  mv.lastclicktarget = mv.hovertarget;
  if (button == MouseButton::right && mv.hovertarget != "walk") {
    if (mv.coininterface && mv.coinrightclick) {
      if (!mv.coinpopup) {
        mv.cointarget = mv.hovertarget;
        mv.pendinghandler = "popupcoin()";
      }
    } else {
      if (!mv.mousestate.donothing) mv.currentcommand = mv.commandlist[1][1];
      if (targetkind(mv.hovertarget) != "tsi")
        queuetargetevent(mv.hovertarget, mv.currentroom, "rightclick");
      mv.rightclicked = true;
    }
  }
  if (mv.cutmode.incutscene) return;
  if (targetkind(mv.hovertarget) != "tsi") queuetargetevent(mv.hovertarget, mv.currentroom, "click");
  if (targetkind(mv.hovertarget) == "ite")
    if (const auto n = targetnumber(mv.hovertarget)) mv.clickeditem = *n;
  // The target and the rooms at the press are kept, so mouserelease finds the release handler in
  // the room that was under the pointer even if the room changes in between.
  mv.releasetarget = mv.hovertarget;
  mv.releaseroom = mv.currentroom;
  mv.releasesubroom = mv.subroomindex;
  mv.releasecoinroom = mv.coinroom;
}

// The current verb on the target; without a handler the controlled
// character's "cant" + verb block, else its "cantall" block.
void verblookup() {
  if (mv.rightclicked || mv.currentcommand.empty() || mv.cutmode.incutscene ||
      !verbkind(targetkind(mv.hovertarget)) || mv.infotext.empty())
    return;
  // Verb "use" without a handler on the target looks for "canuse" in the controlled character's
  // own script, then for "cantall".
  if (lookuptarget(mv.currentcommand) || mv.focuschar == nofocus) return;
  const int i = roomcharslot(mv.focuschar, 127);
  if (i == -1) return;
  const StringList& own = mv.roomchars[i].charskript;
  getevent(own, "cant" + mv.currentcommand, true, "on");
  if (mv.pendinghandler.empty()) getevent(own, "cantall", true, "on");
}

}  // namespace

void mousedown(MouseButton button, TShiftState shift, int x, int y) {
  if (mv.fadestate != FadeState::voll) return;
  if (mv.builtinmenu) {
    // Taken before menuclick, which may answer the box. Only a click that answered a "Really?" box
    // goes on to the game.
    const bool confirming = mv.menuconfirm;
    menuclick();
    if (!confirming) return;
  }
  if (mv.mousedisabled || mv.textentry.active) return;
  // Taken before skip and choosetextrow run, so the later checks see the cutscene state at the
  // press.
  const bool cutscene = mv.cutmode.incutscene;
  if (skipping()) skip();
  // Runs after skipping() was tested: the click that picks a row sets phase 3 and a delay of 25,
  // and so does not also skip.
  choosetextrow();
  Rmouse& m = mv.mousestate;
  // With right-button verb cycling, an intelligent cursor always selects slot 2; otherwise the
  // next slot is selected.
  if (button == MouseButton::right && m.rightclick == 1 && !cutscene && !(mv.coininterface && mv.coinrightclick))
    selectverbslot(m.intelligent ? 2 : nextverbslot(m.currentbefehl));
  const bool doubled = doubleclick();
  if (mv.focuschar != nofocus && !doubled && !cutscene && !skipping()) stopcontrolled();
  if (mv.hovertarget == "walk" && button == MouseButton::right) resetlink();
  if (button == MouseButton::left && mv.hovertarget == "walk" && mv.focuschar != nofocus && !cutscene &&
      !doubled)
    walkorder();
  // Dispatch happens for a left click outside cutscenes, fake cuts and double clicks; for a right
  // click when it does not cycle verbs; and for any click while the coin interface is on.
  if ((button == MouseButton::left && !cutscene && !mv.cutmode.fakecut && !doubled) ||
      (button == MouseButton::right && m.rightclick != 1) || mv.coininterface) {
    dispatch(button);
    verblookup();
  }
  if (button == MouseButton::right || !mv.currentcommand.empty() || doubled)
    mv.doubleclicktime = 0;
  else if (mv.doubleclicktime == 0)
    mv.doubleclicktime = 15;
  // A click on nothing while the coin room is open closes it.
  if (mv.coinroomopen && mv.hovertarget.empty()) runcommand(cmd_coinreturn, "coinreturn");
  mousemove(shift, x, y);
}

void mouserelease(MouseButton, TShiftState, int, int) {
  // Acts only in game and after a press stored a target. The target is cleared in any case, so a
  // release with no press before it does nothing.
  if (mv.gamestate != GameState::ingame || mv.releasetarget.empty()) return;
  if (!mv.cutmode.incutscene) {
    const std::string_view kind = targetkind(mv.releasetarget);
    const auto n = targetnumber(mv.releasetarget);
    const StringList* script = nullptr;
    // Placed objects of the room, the sub room and the coin room are looked up in the room kept at
    // the press; a target with no number finds no script.
    if (kind == "obj")
      script = n ? objectscript(mv.releaseroom, *n) : nullptr;
    else if (kind == "sub")
      script = n ? objectscript(mv.releasesubroom, *n) : nullptr;
    else if (kind == "coi")
      script = n ? objectscript(mv.releasecoinroom, *n) : nullptr;
    else if (kind != "tsi")
      script = targetscript(mv.releasetarget, mv.currentroom);
    if (script) getevent(*script, "release", false, "on");
    if (kind == "ite" && n) mv.clickeditem = *n;
  }
  mv.releasetarget.clear();
}

}  // namespace qv
