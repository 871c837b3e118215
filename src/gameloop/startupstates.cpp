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
  mv.gamestate = GameState::preloading;
}

GameLoader& gameloader() {
  static GameLoader loader;
  return loader;
}

void rungameloader() {
  mv.gamestate = GameState::isloading;
  if (gameloader())
    gameloader()();
  else
    readgamedat();
}

void loadingfade() {
  if (mv.gamestate == GameState::preloading) {
    if (mv.loadingalpha < 250) mv.loadingalpha += 10;
    if (mv.loadingalpha == 250) mv.gamestate = GameState::loading;
  } else if (mv.gamestate == GameState::loadingdone) {
    if (mv.loadingalpha > 0) mv.loadingalpha -= 10;
    if (mv.loadingalpha == 0) {
      mv.gamestate = GameState::ingame;
      // The loading picture has faded out for good: its pixels and texture go.
      if (mv.loadingimage.id != -1) imagelist().remove(mv.loadingimage.id);
      mv.loadingimage = Rimg{};
      // The cursor stands where the pointer is (or in the middle) before it first moves.
      hoverrefresh();
    }
  }
}

}  // namespace

void setgameloader(GameLoader loader) { gameloader() = std::move(loader); }

// Each tick before the game runs handles one start-up state.
bool startuptick() {
  switch (mv.gamestate) {
    case GameState::prepreloading:
      prepreloading();
      return false;
    case GameState::loading:
      rungameloader();
      return false;
    case GameState::ingame:
      return true;
    default:  // preloading and loadingdone are moved on by the drawn frames
      return false;
  }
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
