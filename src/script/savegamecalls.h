// The save games as the flow commands reach them: saving and loading a slot and
// the restart point that the game-data loader writes.
#pragma once

#include <string>

namespace qv {

// Writes the slot's save file; false when it could not be written (logged).
bool savegameslot(int slot);
// Loads the slot, or starts the fade-out that defers the load (99: the restart
// point).
void loadgameslot(int slot);
// The full path of the restart point and whether it is there.
std::string restartpointfile();
bool restartpointexists();

}  // namespace qv
