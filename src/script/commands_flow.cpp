// Flow commands: waiting, timers, functions, leaving blocks, ending, loading
// and saving, verbs, simulated clicks, text entry and the menu.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "gamedata/clock.h"
#include "gamedata/closerequest.h"
#include "gamedata/codepage.h"
#include "gamedata/expressions.h"
#include "gamedata/folders.h"
#include "gamedata/hostservices.h"
#include "gamedata/lookups.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/savegames.h"
#include "gamedata/soundextract.h"
#include "gamedata/textfields.h"
#include "platform/audio.h"
#include "script/commandcontext.h"
#include "script/commandexecutor.h"
#include "script/commands.h"
#include "script/costlystatements.h"
#include "script/eventblocks.h"
#include "script/functionruns.h"
#include "script/statementfetcher.h"
#include "script/variableslots.h"

namespace qv {

namespace {

constexpr int escapekey = 27;

// An expression whose leading sign is its own: slots, counts and colour parts
// are never relative to whatever a command evaluated last.
int evaluateint(std::string_view text) { return strtoint(evaluatefrom(0, text)); }

// The source a timer defers the next statement of, and its index. Outside the
// sources with a context of their own (the event queue, a timer's or a
// video's statement) that is the running cutscene while one runs: a click
// block's timer beside a cutscene holds the cutscene's next statement back,
// not its own. Only a minicut, which runs in the event queue, leaves it there.
std::pair<std::string, int> runningsource() {
  if (mv.infunction) return {functionsource(mv.currentfunction), 4999};
  if (mv.inenterexit) return {std::string(enterexitsource.name), 4999};
  if (mv.inloop1) return {std::string(loop1source.name), 4999};
  if (mv.inloop2) return {std::string(loop2source.name), 4999};
  if (mv.inmainscript) return {std::string(mainsource), 4999};
  const Rcutmode& cut = mv.cutmode;
  if (mv.incutscenescript || (cut.incutscene && !cut.fakecut))
    return {std::string(cutscenesource), cutsceneslot(cut.name_of_scene)};
  return {std::string(eventqueuesource.name), 4999};
}

std::string savepath(int slot) { return joinpath(savefolder(slot), savefilename(slot)); }

// A save slot of a script: 0..999 (the file names have three digits). -1 is
// the second phase of a deferred load and never a script's to ask for.
bool scriptsaveslot(const Command& c, const char* what, int& slot) {
  slot = evaluateint(lowercase(c.arg));
  if (slot >= 0 && slot <= 999) return true;
  logengine(std::string(what) + " " + inttostr(slot) + " refused: save slots are 0 to 999");
  return false;
}

// The click of a script: its "click" block queued, its block for the current
// verb pending, else the controlled character's "cant" + verb or "cantall".
void simulateclick(const StringList& script) {
  getevent(script, "click", false, "on");
  mv.pendinghandler.clear();
  getevent(script, mv.currentcommand, true, "on");
  if (!mv.pendinghandler.empty() || mv.focuschar == "\"none\"") return;
  const int ch = roomcharslot(mv.focuschar, 127);
  if (ch == -1) return;
  const StringList& own = mv.roomchars[ch].charskript;
  getevent(own, "cant" + mv.currentcommand, true, "on");
  if (mv.pendinghandler.empty()) getevent(own, "cantall", true, "on");
}

// The room the coin interface names by kind, -1 for none.
int coinroomof(std::string_view kind) {
  if (kind == "obj") return mv.currentroom;
  if (kind == "sub") return mv.subroomindex;
  if (kind == "any") return mv.anyroom;
  if (kind == "bed") return mv.taskbarroom;
  return -1;
}

// The statement that clicks the thing the coin interface was opened on with
// the current verb, or empty when it names nothing.
std::string coinclick() {
  const std::string kind = mv.cointarget.substr(0, 3);
  int n = 0;
  try {
    n = strtoint(
        std::string_view(mv.cointarget).substr(std::min<std::size_t>(3, mv.cointarget.size())));
  } catch (const ConvertError&) {
    return {};
  }
  if (kind == "ite") {
    if (!mv.gameitems.valid(n)) return {};
    return "itemsimclick (" + mv.gameitems[n].name + ")";
  }
  if (kind == "chr") {
    if (!mv.roomchars.valid(n)) return {};
    return "charsimclick (" + mv.roomchars[n].instance + ")";
  }
  const int room = coinroomof(kind);
  if (!mv.rooms.valid(room) || !Arr<Rroomobj, 1, maxroomobjs>::valid(n)) return {};
  return "simclick (" + std::as_const(mv.rooms[room].objekt)[n].instance + ")";
}

// An entertext field: "-1" keeps the current value, empty gives the default,
// and an expression may change the current value ("+10").
int entryvalue(const std::string& field, int current, int fallback) {
  if (field.empty()) return fallback;
  if (field == "-1") return current;
  return strtoint(evaluatefrom(current, field));
}

}  // namespace

void cmd_wait(const Command& c) { waitticks(secondstoticks(c.arg)); }

void cmd_moviewait(const Command& c) {
  const int ticks = secondstoticks(c.arg);
  mv.timewait = true;
  mv.timewaitend = gameclock().now() + ticks / 50.0 / 86400.0;
  mv.waitcount = mv.waitmainscript = mv.waitloop1 = mv.waitloop2 = 2;
}

void cmd_quit(const Command&) { requestclose(CloseKind::normal); }

void cmd_loadgame(const Command& c) {
  int slot = 0;
  if (!scriptsaveslot(c, "Loading save slot", slot)) return;
  notefilework(FileKind::load, c.text, filebytes(savepath(slot)), false);
  for (const std::string& s : loadgame(slot)) docommand(s);
}

void cmd_savegame(const Command& c) {
  int slot = 0;
  if (!scriptsaveslot(c, "Saving to save slot", slot)) return;
  const SaveOutcome saved = savegame(slot);
  // The restart point is not flushed to the disk; a failed save still wrote
  // about as much as the file it kept.
  notefilework(FileKind::save, c.text, filebytes(savepath(slot)), slot != 99);
  for (const std::string& s : saved.followup) docommand(s);
}

void cmd_restart(const Command& c) {
  // Without the restart point the game would go on in the first cutscene with
  // its current state, or fade out and never load anything.
  const std::string restartpoint = savepath(99);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(restartpoint, ec)) {
    logengine("Game not restarted: the restart point " + fromdisk(restartpoint) + " is missing");
    return;
  }
  // Nor over the current state, when the restart point would be refused; the
  // file checked here is the one loaded.
  notefilework(FileKind::load, c.text, filebytes(restartpoint), false);
  std::optional<CheckedSave> restartsave = checksave(99);
  if (!restartsave) return;
  runcommand(cmd_stopmusic, "stopmusic");
  for (int k = 1; k <= 10; ++k) {
    if (mv.loopstreams[k] != 0) audio::channelstop(mv.loopstreams[k]);
    mv.loopnames[k].clear();
  }
  for (const std::string& s : loadgame(std::move(*restartsave))) docommand(s);
  Rcutmode& cut = mv.cutmode;
  cut.jumpover = false;
  cut.incutscene = true;
  cut.lastmusic.clear();
  cut.lastroom.clear();
  cut.name_of_scene = mv.firstcutscene;
  cut.position = {0, 1};
  mv.cursorcols[eventqueuesource.cursor] = 1;
  mv.cursorcols[loop1source.cursor] = 1;
  mv.eventqueue.clear();
  mv.waitcount = 3;
}

void cmd_timer(const Command& c) {
  int k = 1;
  while (k <= maxtimers && !mv.timerslots[k].empty()) ++k;
  if (k > maxtimers) {
    logengine("Timer not set: all " + inttostr(maxtimers) +
              " timers are in use, the next statement runs at once");
    return;
  }
  const int ticks = secondstoticks(c.arg);
  const auto [source, index] = runningsource();
  mv.statementfetched = false;
  mv.timerslots[k] = nextcommand(source, index);
  // The tick counts a slot down before it tests it: a count of 0 would never fire.
  mv.timercounts[k] = std::max(ticks, 1);
}

void cmd_function(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  const std::string count = lowercase(c.field(2));
  int loopcount = 1;
  if (count == "*" || count.starts_with("inf") || count == "loop2")
    loopcount = -1;
  else if (!count.empty())
    loopcount = evaluateint(count);

  // A running instance is restarted in its slot, wherever a free slot lies.
  int k = 1;
  while (k <= maxfunctions && mv.functionslots[k].scriptname != name) ++k;
  if (k > maxfunctions) {
    k = 1;
    while (k <= maxfunctions && !mv.functionslots[k].scriptname.empty()) ++k;
  }
  if (k > maxfunctions) {
    logengine("Function " + name + " not started: all " + inttostr(maxfunctions) +
              " function slots are in use");
    return;
  }
  Rfunction& f = mv.functionslots[k];
  const int script = cutsceneslot(name);
  if (script == -1) {
    if (!f.scriptname.empty()) notefunctionstop(k);
    f.scriptname.clear();
    if (firstreportofmissing(name))
      logengine("Function " + name + " not started: no script has that name");
    return;
  }
  notefunctionstart(k, name);
  f.scriptname = name;
  f.warten = 0;
  rewindcursor(functioncursor(k));
  f.loopcount = loopcount;
  f.loop2style = count == "loop2";
  f.scriptpart = mv.cutscenes[script].skript;
  extractsounds("cut", script, 0);
  runstartedfunction(k);
}

void cmd_stopfunction(const Command& c) {
  const std::string name = c.name(1);
  if (name.empty()) return;
  for (int k = 1; k <= maxfunctions; ++k) {
    Rfunction& f = mv.functionslots[k];
    if (f.scriptname != name) continue;
    // Its runs end at their next fetch, from the emptied script; when the same
    // function is started again before that, they go on in it, as they do
    // after any start of a running function.
    f.scriptname.clear();
    f.scriptpart.clear();
    f.warten = 0;
    rewindcursor(functioncursor(k));
    return;
  }
}

void cmd_break(const Command&) {
  if (mv.infunction) {
    // The run ends here; the end of the run uses up the count, once.
    if (mv.functionslots.valid(mv.currentfunction)) rewindcursor(functioncursor(mv.currentfunction));
    mv.currentstatement = endstatement;
  } else if (mv.inloop1 || mv.inloop2) {
    rewindcursor(mv.inloop1 ? loop1source.cursor : loop2source.cursor);
    mv.currentstatement = endstatement;
  } else if (mv.inmainscript) {
    mv.maincursor = {0, 1};
    mv.currentstatement = endstatement;
  } else if (mv.inenterexit) {
    mv.enterexitqueue.clear();
    mv.cursorcols[enterexitsource.cursor] = 1;
  } else if (mv.incutscenescript) {
    mv.cutmode.incutscene = false;
  } else {
    mv.eventqueue.clear();
    mv.cursorcols[eventqueuesource.cursor] = 1;
  }
}

void cmd_command(const Command& c) {
  const std::string verb = lowercase(c.field(1));
  Rmouse& mouse = mv.mousestate;
  if (mouse.rightclick == 1 || mv.coinpopup) {
    for (int s = 2; s <= 8; ++s) {
      const int n = mouse.commands[s];
      if (n > 2 && mv.commandlist.valid(n - 2) && lowercase(mv.commandlist[n - 2][1]) == verb) {
        mouse.currentbefehl = s;
        break;
      }
    }
  }
  if (mouse.rightclick == 1 && verb.empty()) mouse.currentbefehl = 1;
  mv.currentcommand = verb;
  if (!mv.coinpopup) return;
  const std::string click = coinclick();
  if (!click.empty()) docommand(click);
  runcommand(cmd_coinreturn, "coinreturn");
}

void cmd_simclick(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  const int last = std::min(mv.roomcount, maxrooms);
  for (int r = 1; r <= last; ++r) {
    const Rroom& room = mv.rooms[r];
    if (room.name.empty() || !room.objekt.allocated()) continue;
    for (const Rroomobj& o : std::as_const(room.objekt).get()) {
      if (o.instance != name) continue;
      simulateclick(o.skript);
      break;
    }
  }
}

void cmd_charsimclick(const Command& c) {
  const int ch = roomcharslot(c.wholename(), 127);
  if (ch != -1) simulateclick(mv.roomchars[ch].charskript);
}

void cmd_itemsimclick(const Command& c) {
  const std::string name = c.wholename();
  if (name.empty()) return;
  const int last = std::min(mv.itemcount, maxitems);
  for (int i = 1; i <= last; ++i) {
    if (mv.gameitems[i].name != name) continue;
    simulateclick(mv.gameitems[i].skript);
    return;
  }
}

void cmd_entertext(const Command& c) {
  Entertextstuff& entry = mv.textentry;
  std::string text = c.field(1);
  if (findchar(text, '[') == std::string::npos) text = "[" + text + "]";
  const std::size_t open = findchar(text, '[');
  const int x = entryvalue(c.field(2), entry.pos.x, mv.screenwidth / 2 - 100);
  const int y = entryvalue(c.field(3), entry.pos.y, mv.screenheight / 2 - 100);
  const int font = entryvalue(c.field(4), entry.font, mv.textfont);
  const int maxchar = entryvalue(c.field(5), entry.maxchar, 20);
  TColor color = static_cast<TColor>(mv.offspeechcolor);
  if (!c.field(6).empty()) {
    auto byte = [&](int n) { return static_cast<TColor>(evaluateint(c.field(n)) & 0xFF); };
    color = byte(6) + byte(7) * 256 + byte(8) * 65536;
  }

  // Variables are named in lower case wherever they are set or shown.
  const std::size_t close = findchar(text, ']', open + 1);
  const std::string name = lowercase(
      text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
  if (name.empty()) {
    logengine("Text entry not opened: " + text + " names no variable");
    return;
  }
  int slot = gameintslot(name);
  std::string backup;
  if (slot != -1) {
    backup = mv.gameints[slot].text;
  } else {
    slot = newvariableslot(name, false);
    if (slot == -1) {
      logengine("Text entry not opened: no free variable slot for " + name);
      return;
    }
  }

  Rgameint& var = mv.gameints[slot];
  var.isstring = true;
  var.text.clear();
  entry.giveover = slot;
  entry.backup = std::move(backup);
  entry.displaytext = text;
  entry.startpos = static_cast<int>(open);
  entry.pos = {x, y};
  entry.font = font;
  entry.maxchar = maxchar;
  entry.color = color;
  entry.showntext = expandvars(text, false);
  entry.active = true;
  entry.cursorpos = 0;
  entry.lead = 0;
}

void cmd_popupmenu(const Command&) {
  if (!mv.builtinmenu || mv.menuroomopen) host().presskey(escapekey);
}

}  // namespace qv
