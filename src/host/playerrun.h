// A whole run of the player: start-up, the window, the frames until the window
// closes, shut-down; in a window on the system's clock, or headless on a
// virtual one with scripted input, screenshots and recorded sound.
#pragma once

#include <string>

#include "host/commandline.h"

namespace qv {

// The process's exit code: 0 after a normal end (and when there is no game to
// run), 1 after an error that was shown, 128 + n after signal n.
int runplayer(const PlayerOptions& options, const std::string& exepath);

}  // namespace qv
