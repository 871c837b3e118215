// libFuzzer target over the small text files the player reads: the events file
// of headless runs, config.cfg and game.nfo. The first byte picks the file. Each
// refuses bad text with its own error; anything else is a find.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/configfile.h"
#include "host/eventsfile.h"
#include "host/gameinfofile.h"
#include "host/startuperror.h"

#include "../tests/support/scratchfolder.h"

namespace {

// One scratch folder for the whole run, removed when the run ends.
const std::string& folder() {
  static const qv::test::ScratchFolder f;
  return f.path();
}

std::string put(const char* name, std::string_view text) {
  const std::string path = folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      try {
        qv::parseevents(text);
      } catch (const std::runtime_error&) {
      }
      break;
    case 1:
      put("config.cfg", text);
      try {
        qv::readhostconfig(folder(), data[0] & 4);
      } catch (const qv::StartupError&) {
      }
      break;
    default:
      try {
        qv::readgameinfo(put("game.nfo", text));
      } catch (const qv::StartupError&) {
      }
      break;
  }
  return 0;
}
