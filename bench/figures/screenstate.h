// The game state the GL figures draw in: fresh tables, a game of the given
// size shown whole on a monitor of that size, in game with its room shown.
#pragma once

#include "gamedata/mainvars.h"
#include "host/hostvars.h"

namespace qv::figure {

inline void ingamescreen(int width, int height) {
  resetmainvars();
  resethostvars();
  mv.screenwidth = width;
  mv.screenheight = height;
  mv.viewport = {0, 0, width, height};
  hv().monitorwidth = width;
  hv().monitorheight = height;
  mv.gamestate = GameState::ingame;
  mv.fadestate = FadeState::voll;
}

}  // namespace qv::figure
