// Finding the elements that scripts name: room characters, scripts, variables
// and entries of the game's string lists. A free slot (empty name) is never a
// match, so an empty name finds nothing.
#pragma once

#include <string_view>

#include "gamedata/basetypes.h"

namespace qv {

// First room character 1..last whose instance is name, else -1.
int roomcharslot(std::string_view name, int last = 127);
// First script (cutscenes 1..5000) with that name, else -1.
int cutsceneslot(std::string_view name);
// First variable slot (gameints 1..3000) with that name, else -1.
int gameintslot(std::string_view name);
// Position of text in list, ignoring the case of ASCII letters as the string
// lists of the game do, else -1.
int listindex(const StringList& list, std::string_view text);

}  // namespace qv
