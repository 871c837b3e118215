// libFuzzer target over the save reader: the input is a save file's text. The
// reader refuses a damaged save with LoadError and then leaves the game as it
// was; anything else is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzreset.h"
#include "gamedata/memberreader.h"
#include "gamedata/savegames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  static bool ready = false;
  if (!ready) {
    ready = true;
    fuzz::firstreset();
  }
  try {
    applysavefile(std::string(reinterpret_cast<const char*>(data), size), "save.001");
  } catch (const LoadError&) {
  }
  return 0;
}
