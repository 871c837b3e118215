// The game-data loader: a game's data folder turned into the in-memory game in
// 17 stages, each announced in loadingtext and through the progress hook.
#pragma once

#include <functional>
#include <string>

#include "gamedata/records.h"

namespace qv {

// What the loader needs from the window and the canvas; each may be left empty,
// as tests and tools run the loader headless. textwidth and openwalksound stand
// in for the font text and the audio engine, which serve when they are empty.
struct LoaderHooks {
  std::function<void(int stage)> progress;  // one frame, showing loadingtext
  std::function<void(const std::string&)> errordialog;
  std::function<void()> closewindow;
  std::function<int(const std::string& text, int font)> textwidth;
  std::function<void()> drawnoisetextures;
  std::function<void(Rroomchar&, const std::string& file)> openwalksound;
};
LoaderHooks& loaderhooks();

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
