// The developer console.
#include "gameloop/console.h"

namespace qv {

void toggleconsole() {
  // not built yet
}

void closeconsole() {
  // not built yet
}

void consolekey(std::uint16_t) {
  // not built yet
}

void consoletyped(std::uint16_t) {
  // not built yet
}

}  // namespace qv
