// Per-tick game speed, audio rate, music ducking and the music cross-fade.
#include "gameloop/speedandmusic.h"

namespace qv {

void timerspeedstep() {
  // not built yet
}

void audioratestep() {
  // not built yet
}

void musicducking() {
  // not built yet
}

void musiclevelandcrossfade() {
  // not built yet
}

}  // namespace qv
