// Building a game's data folder from a source folder. The source folder holds:
//   build.cfg          title, height, width (game.nfo); password (20 printable
//                      ASCII characters: the media archives are encrypted with
//                      it and game.005 is written from it through the pass-line
//                      key); codepage (1252, or "none" to take the member texts
//                      byte for byte); lineendings (crlf or lf); loadingimage
//                      (yes or no: make a plain loading.png when loose/ has none)
//   game.001..game.006 the member texts in UTF-8, with the directives of
//                      membertext.h; game.005 only when build.cfg sets no password
//   walkmaps/          walk-map drawings for "@@walkmap NAME" (walkmapart.h)
//   images/ sounds/ music/ videos/
//                      files packed as they are into gfx.dat, sfx.dat, music.dat
//                      and movie.dat, named as the catalogues of game.001 name
//                      them ("hall.png"), plus those made from recipes.txt (recipes.h)
//   fonts/             font<n>.cfg (fontsheet.h) for each font line n of game.001,
//                      or a ready font pack font.00<n>; system.cfg for font.png
//                      and font.xml (defaults when absent)
//   loose/             files copied into the data folder as they are (loading.*,
//                      hole.png, font.png with font.xml, nil.dat), plus recipes.txt;
//                      hole.png and loading.png are made when missing
#pragma once

#include <string>

namespace qv {

struct BuildRequest {
  std::string source;   // the source folder
  std::string data;     // the data folder to write
  std::string keyfile;  // the pass-line key setting (empty: none found)
};

// Throws std::runtime_error with a message for the user. Warnings (media the
// catalogue does not list, members the player needs but the source lacks) go
// to standard error.
void buildgame(const BuildRequest& request);

}  // namespace qv
