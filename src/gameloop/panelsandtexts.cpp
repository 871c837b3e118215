// Per-tick fades of the panels, the image sequence, text lines, speech and the small countdowns.
#include "gameloop/panelsandtexts.h"

namespace qv {

void panelfades() {
  // not built yet
}

void imagesequencestep() {
  // not built yet
}

void textlinesstep() {
  // not built yet
}

void jiggleanditemcountdowns() {
  // not built yet
}

void voicecheck() {
  // not built yet
}

void keyandclickcountdowns() {
  // not built yet
}

void textlinemovement() {
  // not built yet
}

void taskbarslide() {
  // not built yet
}

void speechtiming() {
  // not built yet
}

}  // namespace qv
