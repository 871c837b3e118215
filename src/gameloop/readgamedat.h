// The game-data loader: a game's data folder turned into the in-memory game in
// 17 stages, each announced in loadingtext and shown through the host's loading progress.
#pragma once

#include <string>

#include "gamedata/records.h"

namespace qv {

// The stage messages, 1..17.
const std::string& stagemessage(int stage);

// Reads the data folder (datafolder()) into the game. True when gamestate is "loadingdone";
// false after a refused version or a load error, both shown in the error
// dialog, with gamerefused set and the window asked to close.
bool readgamedat();

// The media stages 10..16 (one function per stage, in order).
void loadcursorimages();
void loadtaskbarimages();
void loadcoinimages();
void loadtextsceneandanyroomimages();
void loaditemimages();
void drawnoisetextures();
void loadwalksounds();

}  // namespace qv
