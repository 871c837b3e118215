// A whole run of the player: start-up, the window, the frames until the window
// closes, shut-down; in a window on the system's clock, or headless on a
// virtual one with scripted input, screenshots and recorded sound.
#pragma once

#include <string>
#include <vector>

#include "host/commandline.h"

namespace qv {

// The process's exit codes (the README lists them); 128 + n after signal n.
inline constexpr int exitnormal = 0;
inline constexpr int exiterror = 1;          // an error was shown (stderr, and a box when possible)
inline constexpr int exitcommandline = 2;    // a bad command line
inline constexpr int exitnodisplay = 3;      // a window was asked for but there is no display
inline constexpr int exitotherinstance = 4;  // the game runs already in another copy

int runplayer(const PlayerOptions& options, const std::string& exepath);

// A command line parsecommandline refused: the reason shown as the errors of a
// start are (standard error, and a box where there is a display and no
// --headless among the arguments), then the usage; the exit code.
int badcommandline(const std::vector<std::string>& args, const std::string& why);

}  // namespace qv
