// The player's own message box for when the system's cannot be shown: written
// with the game's system font when the data folder's can be read, else with
// the program's tiny font.
#pragma once

namespace qv {

// Makes the box the fallback of the message boxes (showmessage).
void useplainerrorbox();

}  // namespace qv
