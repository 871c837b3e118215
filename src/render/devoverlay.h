// The developer overlays, drawn in the system font: the status line, the
// game-info pages of variables and the console.
#pragma once

#include <string>

namespace qv {

// The status line: the hovered element's name, the game speed when above 1,
// the pause mark, then the frame rate.
std::string developerline(int framerate);
void drawdeveloperline(int framerate);
// Sets or clears mv.gameinfomore by whether a next page exists.
void drawgameinfo();
void drawconsole();

}  // namespace qv
