// Per-tick room view: lights and alphas, view slide and shake, object movement, the room
// transition, scrolling, camera and character images.
#include "gameloop/roomview.h"

namespace qv {

void lightandalphafades() {
  // not built yet
}

void viewslide() {
  // not built yet
}

void screenshake() {
  // not built yet
}

void roomobjectmovement() {
  // not built yet
}

void followcontrolledcharacter() {
  // not built yet
}

void roomtransition() {
  // not built yet
}

void roomscrolling() {
  // not built yet
}

void camerafollow() {
  // not built yet
}

void characterimages() {
  // not built yet
}

}  // namespace qv
