// libFuzzer target over the member readers and the save reader: the first byte
// picks the reader, the rest is the member's text. A reader may refuse its input
// with LoadError; anything else (a crash, a hang, another exception) is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gamedata/mainvars.h"
#include "gamedata/memberreader.h"
#include "gamedata/memberreaders.h"
#include "gamedata/savegames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 1) return 0;
  resetmainvars();
  mv.screenwidth = 640;
  mv.screenheight = 480;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  StringList lines = splitlines(text);
  try {
    switch (data[0] % 8) {
      case 0: readsettings(lines); break;
      case 1: readelements(lines); break;
      case 2: readscripts(lines); break;
      case 3: readlanguages(lines); removenewmarks(); break;
      case 4: readsoundlists(lines); break;
      case 5: readfontmetrics(1, lines); break;
      case 6: {
        Rroom room;
        readwalkmapline(room, text);
        break;
      }
      default: (void)applysavefile(text, "save.001"); break;
    }
  } catch (const LoadError&) {
  }
  return 0;
}
