// The built-in menu.
#include "gameloop/menu.h"

namespace qv {

void menuhover(int, int) {
  // not built yet
}

void menuclick() {
  // not built yet
}

void togglebuiltinmenu() {
  // not built yet
}

void menutyped(std::uint16_t) {
  // not built yet
}

}  // namespace qv
