// The start-up states, and the per-frame state step.
#include "gameloop/startupstates.h"

#include <string>
#include <utility>

#include "gamedata/mainvars.h"
#include "gameloop/hoverrefresh.h"
#include "gameloop/instancecheck.h"
#include "gameloop/readgamedat.h"
#include "platform/imagelist.h"

namespace qv {

namespace {

void prepreloading() {
  // The loading image is shown before anything else happens.
  if (mv.loadingimage.id != -1 && !mv.loadingimagedrawn) return;
  checksingleinstance();
  mv.gamestate = "preloading";
}

GameLoader& gameloader() {
  static GameLoader loader;
  return loader;
}

void rungameloader() {
  mv.gamestate = "isloading";
  if (gameloader())
    gameloader()();
  else
    readgamedat();
}

void loadingfade() {
  if (mv.gamestate == "preloading") {
    if (mv.loadingalpha < 250) mv.loadingalpha += 10;
    if (mv.loadingalpha == 250) mv.gamestate = "loading";
  } else if (mv.gamestate == "loadingdone") {
    if (mv.loadingalpha > 0) mv.loadingalpha -= 10;
    if (mv.loadingalpha == 0) {
      mv.gamestate = "ingame";
      // The loading picture has faded out for good: its pixels and texture go.
      if (mv.loadingimage.id != -1) imagelist().remove(mv.loadingimage.id);
      mv.loadingimage = Rimg{};
      // The cursor stands where the pointer is (or in the middle) before it first moves.
      hoverrefresh();
    }
  }
}

}  // namespace

bool isloadingstate(const std::string& state) {
  return state == "prepreloading" || state == "preloading" || state == "loading" ||
         state == "isloading" || state == "loadingdone";
}

void setgameloader(GameLoader loader) { gameloader() = std::move(loader); }

// Each tick before the game runs handles one start-up state.
bool startuptick() {
  const std::string& state = mv.gamestate;
  if (state == "prepreloading") {
    prepreloading();
    return false;
  }
  if (state == "loading") {
    rungameloader();
    return false;
  }
  // "preloading" and "loadingdone" are moved on by the drawn frames.
  return state == "ingame";
}

bool framestatestep() {
  if (mv.cutmode.jumpover) return false;
  const bool loading = isloadingstate(mv.gamestate);
  if (loading) {
    loadingfade();
    if (mv.loadingimage.id != -1) mv.loadingimagedrawn = true;
  }
  return loading;
}

}  // namespace qv
