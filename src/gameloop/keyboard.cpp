// The keyboard and wheel routines.
#include "gameloop/keyboard.h"

namespace qv {

void keydown(std::uint16_t, TShiftState) {
  // not built yet
}

void keypress(std::uint16_t) {
  // not built yet
}

void keyup(std::uint16_t) {
  // not built yet
}

void wheeldown() {
  // not built yet
}

void wheelup() {
  // not built yet
}

}  // namespace qv
