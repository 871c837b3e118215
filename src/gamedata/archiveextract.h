// Taking named members out of one of the game's media archives (data/gfx.dat,
// data/sfx.dat, ...) into the work folder, and telling the player which of
// them could not be read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct ZipReport;

// Extracts the members from the data folder's archive into temppath through the
// program's zip component (whose password the loader set); nothing happens for
// an empty list. A missing archive or a failed member is logged.
void extractmembers(std::string_view archive, std::vector<std::string> members);
// The same into an existing folder of the caller's.
void extractmembersto(std::string_view archive, const std::string& folder,
                      std::vector<std::string> members);

// Each error of an extraction from archive ("gfx.dat") into the message list,
// with after appended; the members that failed are kept for the next warning.
void logextraction(std::string_view archive, const ZipReport& report, std::string_view after = "");

// A member that was read whole but does not decode (a picture cut short): it
// counts with the members that could not be read.
void keepundecodable(std::string_view archive, const std::string& member);

// Standard error gets one line for each archive with members that failed
// since the last call: how many and the first names. A member is named there
// once a run, however often it is asked for again. Called after each tick.
void warnunreadablemembers();
// Forgets every member kept or named (the reset of the game state does).
void forgetunreadablemembers();

// True when the work folder holds the file (its name compared without regard
// to ASCII case); false for a name that is not one plain file name.
bool inworkfolder(std::string_view file);

}  // namespace qv
