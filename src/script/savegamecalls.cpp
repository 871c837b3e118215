// Saving and loading are not part of this build yet: the calls say so.
#include "script/savegamecalls.h"

#include <filesystem>

#include "gamedata/folders.h"
#include "gamedata/mainvars.h"
#include "gamedata/messagelist.h"
#include "gamedata/numbers.h"

namespace qv {

bool savegameslot(int slot) {
  logengine("Game not saved to slot " + inttostr(slot) + ": saving is not available");
  return false;
}

void loadgameslot(int slot) {
  logengine("Saveslot " + inttostr(slot) + " not loaded: loading is not available");
}

std::string restartpointfile() { return joinpath(mv.temppath, "restart.sav"); }

bool restartpointexists() {
  std::error_code ec;
  return std::filesystem::is_regular_file(restartpointfile(), ec);
}

}  // namespace qv
