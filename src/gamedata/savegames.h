// Save games: the whole changeable game state as a text file of one value a
// line, written atomically, read into a check pass first and applied only when
// the whole file reads.
#pragma once

#include <optional>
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

// A save file read and checked whole, ready to be applied without a second
// read or check.
struct CheckedSave {
  int slot = 0;
  std::string member;  // the file's name, for the messages
  StringList lines;
};

// Reads the slot's file and checks it whole without changing anything. A file
// that would be refused is logged as not loaded and gives nothing.
[[nodiscard]] std::optional<CheckedSave> checksave(int slot);

// Slot 1..98, 99 for the restart save, -1 for the second phase of a deferred
// load. While a room is shown this only checks the whole file and starts the
// fade-out; a file that would be refused is refused then, and the game goes on
// in its room. Returns the statements the caller runs next through docommand,
// in order: those of the file, then the closing of an open sub room and the
// entering of the saved room.
[[nodiscard]] StringList loadgame(int slot);
// The same for a save checked before (by checksave): its lines are held for
// the fade-out or applied at once, and the file is not read again.
[[nodiscard]] StringList loadgame(CheckedSave save);

// Drops the file a deferred load holds (the reset of the game state does).
void forgetheldload();

}  // namespace qv
