// libFuzzer target over the interpreter: the input's lines are a cutscene run
// for a few ticks of the script sources on a small fixed state (two rooms, a
// character, an item). Scripts may fail with messages; a crash, a hang or
// undefined behaviour is a find. Between inputs only the script flow and the
// room view are put back: the rest of the record keeps what earlier inputs
// left, as a long game would.
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>

#include "fuzzreset.h"
#include "gamedata/limits.h"
#include "gamedata/memberreader.h"
#include "gamedata/savegames.h"
#include "gameloop/scriptsources.h"
#include "script/commandexecutor.h"

namespace {

void fixture() {
  using namespace qv;
  fuzz::firstreset();
  mv.roomcount = 2;
  mv.rooms[1].name = "hall";
  mv.rooms[2].name = "cellar";
  mv.roomcharcount = 1;
  mv.characters[1].name = "hero";
  mv.itemcount = 1;
  mv.gameitems[1].name = "key";
  mv.currentroom = 1;
  mv.gamestate = GameState::ingame;
  mv.fadestate = FadeState::voll;
  mv.cutscenes[1].name = "fuzz";
  mv.cutscenes[2].name = "other";
  // A runaway input then does a fifth of the game's work in a tick.
  limits().scriptwork = 4000;
}

// The text mode as at the start, without making its row table (400 KB) again.
void resettextmode() {
  using namespace qv;
  Rtextmode& t = mv.textmode;
  t.intextscene = t.notalk = t.use_bgimage = false;
  t.name_of_scene.clear();
  t.bgimage.clear();
  t.zwischen.clear();
  t.currentlevel = t.phase = t.rowcount = t.mouseover = 0;
  t.x = t.y = t.width = t.itemsize = 0;
  for (auto& rows : t.rows) std::memset(&rows, 0, sizeof rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  static bool ready = false;
  if (!ready) {
    ready = true;
    fixture();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  StringList lines = splitlines(text);
  const std::size_t half = lines.size() / 2;
  mv.cutscenes[2].skript.assign(lines.begin() + static_cast<long>(half), lines.end());
  lines.resize(half);
  mv.cutscenes[1].skript = lines;
  mv.cutmode = {};
  resettextmode();
  mv.textentry = {};
  mv.menuroomopen = false;
  mv.waitcount = mv.waitmainscript = mv.waitloop1 = mv.waitloop2 = 0;
  fuzz::clearall(mv.functionslots);
  mv.eventqueue.clear();
  mv.enterexitqueue.clear();
  mv.currentroom = 1;
  mv.fadestate = FadeState::voll;
  docommand("cutscene(fuzz)");
  for (int tick = 0; tick < 4; ++tick) runscriptsources();
  return 0;
}
