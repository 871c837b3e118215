// The per-frame state step.
#include "gameloop/framestate.h"

#include <string>

#include "gamedata/mainvars.h"

namespace qv {

namespace {

bool loadingscreen(const std::string& state) {
  return state == "prepreloading" || state == "preloading" || state == "loading" ||
         state == "isloading" || state == "loadingdone";
}

// Only the two fade states move anything: alpha rises or falls by 10 per frame, and the state
// changes in the same frame that alpha reaches its end. For example, from 0 it takes 25 frames to
// reach 250.
void loadingfade() {
  if (mv.gamestate == "preloading") {
    if (mv.loadingalpha < 250) mv.loadingalpha += 10;
    if (mv.loadingalpha == 250) mv.gamestate = "loading";
  } else if (mv.gamestate == "loadingdone") {
    if (mv.loadingalpha > 0) mv.loadingalpha -= 10;
    if (mv.loadingalpha == 0) mv.gamestate = "ingame";
  }
}

void monitorframe() {
  Reffects& fx = mv.effects;
  if (!fx.monitor_on) return;
  // The counter runs 1..50 and wraps: from 50 the increment gives 51, which is reset to 1.
  if (++fx.monitor_frame > 50) fx.monitor_frame = 1;
}

}  // namespace

void framestatestep() {
  if (mv.cutmode.jumpover) return;
  if (loadingscreen(mv.gamestate)) {
    loadingfade();
    // The loading image is marked drawn in every loading-screen state, not only the fading ones.
    if (mv.loadingimage.id != -1) mv.loadingimagedrawn = true;
  }
  // The room, with its full-screen effects, is drawn in this same frame.
  if (mv.gamestate == "ingame" && mv.fadestate != FadeState::leer) monitorframe();
}

}  // namespace qv
