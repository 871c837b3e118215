// Loading a save: its file read under the size limit and checked whole before
// anything changes, then applied at once or, with a room shown, held for the
// end of the fade-out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gamedata/errors.h"
#include "gamedata/folders.h"
#include "gamedata/limits.h"
#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/messagelist.h"
#include "gamedata/messagetext.h"
#include "gamedata/numbers.h"
#include "gamedata/savegames.h"
#include "gamedata/savereader.h"
#include "gamedata/wholefile.h"

namespace qv {

namespace {

// The number of lines of a text as splitlines counts them, and its last line,
// from one pass that keeps nothing.
std::pair<std::size_t, std::string_view> textlines(std::string_view text) {
  std::size_t lines = 0, start = 0, laststart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++lines;
    laststart = start;
    start = i + 1;
  }
  if (start < text.size()) return {lines + 1, text.substr(start)};
  const std::string_view last = text.substr(laststart, start - laststart);
  return {lines, last.substr(0, last.find_first_of("\r\n"))};
}

// Whether a save's text can be whole, judged before it is split into lines:
// a damaged file is refused at the cost of one pass over it.
void checkending(const std::string& text, const std::string& member) {
  if (text.empty()) throw LoadError(member, 0, "the file is empty");
  const auto [lines, last] = textlines(text);
  // Every line of a save ends with a line end; a file cut inside a line does not.
  if (text.back() != '\n' && text.back() != '\r')
    throw LoadError(member, static_cast<int>(lines), "the file ends inside a line");
  endsplain(last, lines, member);
}

// A save's bytes, refused before they are read when the file is larger than
// the save limit.
std::string readsavetext(const std::string& path, const std::string& member) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > limits().savebytes())
    throw LoadError(member, 0, "refused, larger than the limit of " + std::to_string(limits().savemb) +
                                   " MB for a save");
  return readwholefile(path);
}

// The lines of a save's text, read whole once without changing anything;
// throws LoadError when the file would be refused.
StringList checkedlines(const std::string& text, const std::string& member) {
  checkending(text, member);
  StringList lines = splitlines(text);
  SaveReader(member, lines, false).read();
  return lines;
}

// Puts lines that were checked whole in place; nothing is checked again.
StringList applycheckedlines(const StringList& lines, const std::string& member) {
  SaveReader apply(member, lines, true);
  apply.read();
  return std::move(apply.statements);
}

void lognotloaded(int slot, const std::exception& e) {
  logengine("Saveslot " + inttostr(slot) + " not loaded: " + errortext(e));
}

// Any slot but the restart save makes its folder the current folder before
// anything else; false (logged) when the folder cannot be entered.
bool enterslotfolder(int slot) {
  if (slot == 99) return true;
  try {
    setcurrentfolder(savefolder(slot));
    return true;
  } catch (const InOutError& e) {
    lognotloaded(slot, e);
    return false;
  }
}

// The file of the load that waits for the screen to empty, as it was checked
// when the load was asked for: those lines are what the load applies.
CheckedSave held;

// Leaving the room cannot be undone, so only a checked save starts the
// fade-out.
void startdeferredload(CheckedSave save) {
  // The held file belongs to the game state: its reset drops it.
  forgetonreset(&forgetheldload);
  mv.pendingloadslot = save.slot;
  held = std::move(save);
  mv.fadevalue = 255;
  // The fade-out's style is for this change only: a save made before the load
  // is applied names the game's own.
  if (mv.oldtransitionstyle == -1) mv.oldtransitionstyle = mv.transitionstyle;
  mv.transitionstyle = 0;
  mv.fadestate = FadeState::fadeout;
  mv.pendingaction = "\"loadgame\"";
}

bool namedroom(int room) { return room >= 1 && room <= maxrooms && !std::as_const(mv.rooms)[room].name.empty(); }

// The saved room, or for a save that names none (one made on the empty screen
// between two rooms by an earlier version) the first room the run showed, else
// the game's first room: a load never leaves the screen empty.
int roomtoenter(int slot) {
  if (namedroom(mv.currentroom)) return mv.currentroom;
  int room = mv.firstroomshown;
  for (int r = 1; r <= mv.roomcount && !namedroom(room); ++r) room = r;
  if (!namedroom(room)) return -1;
  logengine("Saveslot " + inttostr(slot) + " names no room: the game goes on in room " + mv.rooms[room].name + ".");
  return room;
}

// What follows an applied load: the message, the closing of an open sub room
// and, for a player's slot, the entering of the saved room.
StringList afterload(int slot, StringList followup) {
  logengine("Saveslot " + inttostr(slot) + " loaded.");
  if (mv.subroomopen) followup.push_back("return()");
  mv.menufadein = false;
  mv.menuroomopen = false;
  if (slot != 99) {
    const int room = roomtoenter(slot);
    if (room != -1) followup.push_back("loadroom (" + mv.rooms[room].name + ")");
  }
  return followup;
}

// Applies a save with the screen empty: the lines checked before, or, without
// them, the file read and checked now.
StringList applyload(int slot, const StringList* checked) {
  const std::string folder = savefolder(slot);
  const std::string name = savefilename(slot);
  StringList followup;
  try {
    setcurrentfolder(folder);
    followup = checked ? applycheckedlines(*checked, name)
                       : applysavefile(readsavetext(joinpath(folder, name), name), name);
  } catch (const std::exception& e) {
    lognotloaded(slot, e);
    return {};
  }
  return afterload(slot, std::move(followup));
}

}  // namespace

StringList applysavefile(const std::string& text, const std::string& member) {
  return applycheckedlines(checkedlines(text, member), member);
}

std::optional<CheckedSave> checksave(int slot) {
  const std::string name = savefilename(slot);
  try {
    StringList lines = checkedlines(readsavetext(joinpath(savefolder(slot), name), name), name);
    return CheckedSave{slot, name, std::move(lines)};
  } catch (const std::exception& e) {
    lognotloaded(slot, e);
    return std::nullopt;
  }
}

StringList loadgame(int slot) {
  // Below -1 (the second phase) there is no slot: nothing changes, the
  // current folder neither.
  if (slot < -1) return {};
  if (slot != 99 && slot != -1) {
    if (!enterslotfolder(slot)) return {};
    if (!std::filesystem::is_regular_file(joinpath(savefolder(slot), savefilename(slot)))) return {};
  }
  if (mv.fadestate != FadeState::leer) {
    std::optional<CheckedSave> save = checksave(slot);
    if (save) startdeferredload(std::move(*save));
    return {};
  }
  if (slot != -1) return applyload(slot, nullptr);
  // The second phase applies the lines checked before the fade-out; without
  // them for its slot, the file is read now.
  slot = mv.pendingloadslot;
  const CheckedSave checked = std::exchange(held, {});
  return applyload(slot, checked.slot == slot && !checked.lines.empty() ? &checked.lines : nullptr);
}

StringList loadgame(CheckedSave save) {
  if (!enterslotfolder(save.slot)) return {};
  if (mv.fadestate != FadeState::leer) {
    startdeferredload(std::move(save));
    return {};
  }
  return applyload(save.slot, &save.lines);
}

void forgetheldload() { held = {}; }

}  // namespace qv
