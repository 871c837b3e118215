// The right-click verb lookup and the pending handler's hand-over.
#include "gameloop/verbactions.h"

#include <string>
#include <string_view>
#include <utility>

#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/numbers.h"
#include "gameloop/hovertargets.h"
#include "script/eventblocks.h"

namespace qv {

namespace {

// The focuschar value, quotes included, for no controlled character.
const std::string nofocus = "\"none\"";

// Hover targets are told apart by the first three characters of hovertarget; only these kinds take
// a verb.
bool hovertargetkind(std::string_view kind) {
  for (std::string_view k : {"obj", "chr", "ite", "bed", "sub", "any", "coi"})
    if (kind == k) return true;
  return false;
}

// Slot of the focus character among room-character slots up to 127; -1 when it has none there.
int controlledchar() { return roomcharslot(mv.focuschar, 127); }

// The label of a verb is the third field of the first commandlist entry whose second field is the
// verb; empty when none matches.
std::string verblabel(const std::string& verb) {
  for (const auto& entry : mv.commandlist)
    if (entry[1] == verb) return entry[2];
  return {};
}

// While the coin popup is open, lasthovertext keeps what it had.
void handovertexts() {
  if (!mv.coinpopup) mv.lasthovertext = mv.infotext;
  mv.infotext.clear();
  mv.lastmousetarget = "none";
}

// With the right click in mode 1 and intelligent, the verb slot moves to instmouse + 1 and takes
// that slot's verb; outside mode 1 the verb is cleared; otherwise a link verb, or a
// non-intelligent givelink, goes back to the slot's verb.
void verbcompletion() {
  mv.lastcommand = mv.currentcommand;
  Rmouse& m = mv.mousestate;
  if (m.rightclick == 1 && m.intelligent) {
    m.currentbefehl = m.instmouse + 1;
    mv.currentcommand = slotverb(m.currentbefehl);
  } else if (m.rightclick != 1) {
    mv.currentcommand.clear();
  } else if (mv.currentcommand == "link" || (mv.currentcommand == "givelink" && !m.intelligent)) {
    mv.currentcommand = slotverb(m.currentbefehl);
  }
}

// The handler is queued before the bookkeeping is cleared, so the queued statements are the
// clicked ones.
void handoff() {
  mv.eventqueue.push_back(std::move(mv.pendinghandler));
  handovertexts();
  mv.pendinghandler.clear();
  verbcompletion();
}

// Cells are 1-based: x 250 with cell size 20 is trunc(12.5) + 1 = 13. Arrival also needs no shown
// step left and no look turn pending.
bool arrived(const Rroomchar& ch) {
  if (mv.curcellsize <= 0) return false;
  const int cx = trunctoint(ch.position.x / mv.curcellsize) + 1;
  const int cy = trunctoint(ch.position.y / mv.curcellsize) + 1;
  return cx == mv.pendingwalkto.x && cy == mv.pendingwalkto.y && ch.walkpixel == TPoint2{} &&
         ch.lookto == 999;
}

// On the first tick with a handler, the walk target is taken as the goal and the action line is
// built from the verb's label, or the link text, and infotext without its first character.
void followpending(int i) {
  Rroomchar& ch = mv.roomchars[i];
  if (!mv.pendinghandler.empty() && mv.pendingwalkto.x == -1) {
    mv.pendingwalkto.x = ch.walkto.x;
    mv.pendingwalkto.y = ch.walkto.y;
    const std::string target = mv.infotext.size() > 1 ? mv.infotext.substr(1) : std::string();
    mv.pendingactionline = mv.linkactiontext.empty() ? verblabel(mv.currentcommand) + " " + target
                                                     : mv.linkactiontext + target;
  }
  // A new walk target meanwhile drops the handler instead of running it elsewhere.
  if (!mv.pendinghandler.empty() &&
      (ch.walkto.x != mv.pendingwalkto.x || ch.walkto.y != mv.pendingwalkto.y)) {
    mv.pendingwalkto.x = -1;
    handovertexts();
    mv.linkitem.clear();
    mv.linkactiontext.clear();
    mv.pendinghandler.clear();
    verbcompletion();
  }
  // Cell size is refreshed before the arrival test, which divides by it.
  if (mv.rooms.valid(mv.currentroom)) mv.curcellsize = roomcellsize(mv.currentroom);
  if (!mv.pendinghandler.empty() && mv.pendingwalkto.x != -1 && arrived(ch)) handoff();
}

}  // namespace

void clickcommand() {
  const std::string kind = mv.hovertarget.substr(0, 3);
  // No verb, a cutscene, another target kind or no infotext leaves pendinghandler untouched.
  if (mv.currentcommand.empty() || mv.cutmode.incutscene || !hovertargetkind(kind) ||
      mv.infotext.empty())
    return;
  mv.pendinghandler.clear();
  if (const StringList* script = targetscript(mv.hovertarget, mv.currentroom)) {
    getevent(*script, mv.currentcommand, true, "on");
    // pendingforchar marks a handler found on a character.
    if (kind == "chr" && !mv.pendinghandler.empty()) mv.pendingforchar = true;
  }
  // The cant blocks are looked up only when the target had no handler and a character is
  // controlled.
  if (mv.focuschar == nofocus || !mv.pendinghandler.empty()) return;
  const int i = controlledchar();
  if (i == -1) return;
  const StringList& own = mv.roomchars[i].charskript;
  getevent(own, "cant" + mv.currentcommand, true, "on");
  if (mv.pendinghandler.empty()) getevent(own, "cantall", true, "on");
}

void resetverbslot() {
  if (!mv.resetverb) return;
  mv.mousestate.currentbefehl = 1;
  mv.resetverb = false;
}

void verbactions() {
  if (mv.rightclicked) {
    clickcommand();
    mv.rightclicked = false;
  }
  // With no handler, the walk goal and action line reset; a link item stays only while a link verb
  // is chosen or statements are still queued.
  if (mv.pendinghandler.empty()) {
    mv.pendingactionline.clear();
    mv.pendingforchar = false;
    mv.pendingwalkto.x = -1;
    mv.pendingwalkto.y = -1;
    if (!mv.linkitem.empty() && mv.currentcommand != "link" && mv.currentcommand != "givelink" &&
        mv.eventqueue.empty()) {
      mv.linkitem.clear();
      mv.linkactiontext.clear();
    }
  }
  // Without a controlled character there is nothing to wait for, so the handler goes to the queue
  // at once.
  if (mv.focuschar == nofocus) {
    if (!mv.pendinghandler.empty()) handoff();
  } else if (const int i = controlledchar(); i != -1) {
    followpending(i);
  }
  if (mv.linkitem.empty()) mv.linkitemindex = 0;
}

}  // namespace qv
