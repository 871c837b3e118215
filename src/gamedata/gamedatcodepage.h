// The code page a game's texts are read in, chosen once at start before
// anything of the game is named or read: the one its fonts were drawn for.
#pragma once

#include <string>

namespace qv {

// From the font lines of game.001 in the archive gamedat (memberreaders.h,
// fontscodepage). An archive or member that cannot be read gives 1252; the
// loader reports it when it reads the game.
int gamedatcodepage(const std::string& gamedat);

}  // namespace qv
