// The editor link: the authoring editor pushes changed scripts into the running
// player, or asks it to quit, by writing signal files into the program folder.
#pragma once

#include <string>

#include "gamedata/basetypes.h"

namespace qv {

// Looks for "twowhales" (quit) and "updatescript.txt" (a new script) in
// exepath, handles and deletes both. Called once every 50 ticks.
void editorlink();

// Installs an update file's lines: line 1 the header naming the target, the
// rest the new script. A header that names nothing valid changes nothing.
void applyscriptupdate(const StringList& lines);

}  // namespace qv
