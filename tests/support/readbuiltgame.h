// A built game's data read into this process's game state by the game
// loader, as the player reads it at start.
#pragma once

#include <filesystem>

#include "gamedata/mainvars.h"
#include "gameloop/readgamedat.h"
#include "support/world.h"

namespace qv::test {

// The game whose data folder lies in game, read on a width x height screen
// with a work and a user folder of its own under work; false when the loader
// refused it (its error dialog says why).
inline bool readbuiltgame(const std::filesystem::path& game, const std::filesystem::path& work,
                          int width, int height) {
  std::filesystem::create_directories(work / "work");
  std::filesystem::create_directories(work / "user/saves");
  mv.exepath = game.string();
  mv.temppath = (work / "work").string();
  mv.userpath = (work / "user").string();
  gamescreen(width, height);
  return readgamedat();
}

}  // namespace qv::test
