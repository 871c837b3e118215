// Save games: the whole changeable game state as a text file of one value a
// line, written atomically, read into a check pass first and applied only when
// the whole file reads.
#pragma once

#include <functional>
#include <string>

#include "gamedata/basetypes.h"

namespace qv {

// What saving and loading need from the layers above the game data. Left
// empty, the follow-up statements go to docommand, the audio engine stops the
// channels, and the timer speed and canvas filter read as 50.0 and false.
struct SaveHooks {
  std::function<void(const std::string&)> docommand;
  std::function<void(Cardinal)> stopchannel;
  std::function<double()> timerspeed;
  std::function<void(double)> settimerspeed;
  std::function<bool()> antialias;
  std::function<void(bool)> setantialias;
};
SaveHooks& savehooks();
// A follow-up statement of saving or loading, through the hook or docommand.
void savestatement(const std::string& statement);

// "restart.sav" for slot 99, else "save." and the slot in three digits.
std::string savefilename(int slot);
// The folder of a slot's file: temppath for 99, else userpath + "/saves".
std::string savefolder(int slot);

// The save file of the current state, CR LF line ends.
std::string savefiletext();
// Writes the slot's file (temporary file, then rename) and logs "saved" only
// when it is in place; a failure is logged and keeps the old file. Returns
// whether the file was written.
bool savegame(int slot);

// Reads a save file's text into the game state. The text is read once without
// changing anything; only when that pass succeeds is it read again and
// applied. Throws LoadError (named by `member`) when it is damaged or short.
void applysavefile(const std::string& text, const std::string& member);

// Slot 1..98, 99 for the restart save, -1 for the second phase of a deferred
// load. While a room is shown this only starts the fade-out.
void loadgame(int slot);

}  // namespace qv
