// Script source names and cursor slots.
#include "gamedata/scriptsourceslots.h"

#include "gamedata/mainvars.h"

namespace qv {

std::string functionsource(int slot) {
  return std::string(functionsourceprefix) + std::to_string(slot);
}

void rewindcursor(int cursor) {
  mv.cursorlines[cursor] = 0;
  mv.cursorcols[cursor] = 1;
}

}  // namespace qv
