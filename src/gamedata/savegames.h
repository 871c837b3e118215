// Save games: the whole changeable game state as a text file of one value a
// line, written atomically, read into a check pass first and applied only when
// the whole file reads.
#pragma once

#include <string>

#include "gamedata/basetypes.h"

namespace qv {

// What saving did, and the statements its caller runs next through
// docommand, in order (the game data cannot run statements itself).
struct SaveOutcome {
  bool saved = false;
  StringList followup;
  explicit operator bool() const { return saved; }
};

// "restart.sav" for slot 99, else "save." and the slot in three digits.
std::string savefilename(int slot);
// The folder of a slot's file: temppath for 99, else userpath + "/saves".
std::string savefolder(int slot);

// The save file of the current state, CR LF line ends.
std::string savefiletext();
// Writes the slot's file (temporary file, then rename) and logs "saved" only
// when it is in place; a failure is logged and keeps the old file.
[[nodiscard]] SaveOutcome savegame(int slot);

// Reads a save file's text into the game state. The text is read once without
// changing anything; only when that pass succeeds is it read again and
// applied. Throws LoadError (named by `member`) when it is damaged or short.
// Returns the statements the file asks for (walk sounds, particles), which the
// caller runs.
[[nodiscard]] StringList applysavefile(const std::string& text, const std::string& member);

// True when the slot's file would be loaded: read and checked whole without
// changing anything. A file that would be refused is logged as not loaded.
[[nodiscard]] bool saveloads(int slot);

// Slot 1..98, 99 for the restart save, -1 for the second phase of a deferred
// load. While a room is shown this only checks the whole file and starts the
// fade-out; a file that would be refused is refused then, and the game goes on
// in its room. Returns the statements the caller runs next through docommand,
// in order: those of the file, then the closing of an open sub room and the
// entering of the saved room.
[[nodiscard]] StringList loadgame(int slot);

}  // namespace qv
