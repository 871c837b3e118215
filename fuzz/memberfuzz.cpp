// libFuzzer target over the member readers: the first byte picks the reader,
// the rest is the member's text. A reader may refuse its input with LoadError;
// anything else (a crash, a hang, another exception) is a find. Only the tables
// the chosen reader writes are put back between inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzreset.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using fuzz::clearall;
  using fuzz::clearnamed;
  if (size < 1) return 0;
  fuzz::firstreset();
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  StringList lines = splitlines(text);
  try {
    switch (data[0] % 7) {
      case 0: readsettings(lines); break;
      case 1:
        clearnamed(mv.rooms);
        clearnamed(mv.gameobjs);
        clearnamed(mv.characters);
        for (int i = 1; i <= std::min(mv.roomcharcount, maxroomchars); ++i) mv.roomchars[i] = {};
        clearnamed(mv.gameitems);
        mv.roomcharcount = mv.itemcount = mv.roomcount = 0;
        readelements(lines);
        break;
      case 2:
        clearnamed(mv.cutscenes);
        readscripts(lines);
        break;
      case 3:
        clearall(mv.langs);
        mv.originlang = {};
        readlanguages(lines);
        removenewmarks();
        break;
      case 4: readsoundlists(lines); break;
      case 5:
        mv.gamefonts[1] = {};
        readfontmetrics(1, lines);
        break;
      default: {
        // The line rewrites every cell of the map.
        static Rroom room;
        readwalkmapline(room, text);
        break;
      }
    }
  } catch (const LoadError&) {
  }
  return 0;
}
