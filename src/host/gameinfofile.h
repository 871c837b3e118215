// data/game.nfo: the game's title and its picture size.
#pragma once

#include <string>

namespace qv {

// The largest game side we accept.
inline constexpr int maxgameside = 16384;

struct GameInfo {
  std::string title;  // line 1, as written (code-page bytes)
  int height = 0;     // line 2
  int width = 0;      // line 3
};

// Reads the file. A missing or unreadable file, a size line that is missing or
// no whole number, and a size outside 1..maxgameside throw StartupError naming
// the file, the line and the reason.
GameInfo readgameinfo(const std::string& path);

// width / height above 1.65.
bool iswidescreen(int width, int height);

}  // namespace qv
