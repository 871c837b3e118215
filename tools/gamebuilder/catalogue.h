// What the settings member game.001 says the archives must hold: the game
// fonts (and their character sets) and the media catalogues.
#pragma once

#include <string>
#include <vector>

namespace qv {

struct GameCatalogue {
  std::vector<int> fontcharsets;  // font n (from 1) at index n - 1; 0..9
  // Member names the player will ask the archives for: the catalogue name, "."
  // and the extension from the file-name line.
  std::vector<std::string> images, sounds, music, movies;
};

GameCatalogue readcatalogue(const std::vector<std::string>& game001);

}  // namespace qv
