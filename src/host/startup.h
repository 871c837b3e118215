// The start-up before the first frame: folders, the editor's run signal, the
// save-slot file, the file checks, config.cfg, the window's geometry, the frame
// timer and the audio output.
#pragma once

#include <string>

#include "host/mainwindow.h"

namespace qv {

struct StartOptions {
  std::string exepath;   // the program's folder
  std::string datapath;  // the game's data folder
  bool devmode = false;  // -devmode came first on the command line
  bool headless = false;
  int codepage = 0;  // the game texts' code page; 0: the one its fonts were drawn for
};

enum class StartOutcome {
  run,            // the window may open
  otherinstance,  // the game runs already: end, leaving that copy alone
  failed,         // an error was shown: end
};

// The start-up steps in their order. Otherwise than on run, what was made is
// undone again (the run signal and the work folder), except that a second copy
// leaves the running copy's files alone. The window itself is opened by
// openmainwindow.
StartOutcome formcreate(MainWindow& win, const StartOptions& options);

// Why the data folder holds no game (it is missing, or has no game.nfo);
// empty when it may. Needs no display, so it can be asked before one is.
std::string datafolderproblem(const std::string& datapath);

// The run signal file for the editor: documents/"Quovex Games"/"ichlaufe.txt".
std::string runsignalpath();

}  // namespace qv
