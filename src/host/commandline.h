// The player's command line: the game's own "-devmode" first, then the options
// of runs driven by other programs (--data, --headless, --ticks, --events,
// --shot, --log, --audio) and the game texts' code page (--codepage). These
// options are a contract: their names and meaning stay as they are.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ShotRequest {
  long long tick = 0;  // the window's picture composed after this logic tick
  std::string file;
};

struct PlayerOptions {
  bool devmode = false;
  std::string datapath;  // empty: "data" beside the program
  int codepage = 0;      // the game texts' code page; 0: the one its fonts say
  bool headless = false;
  std::optional<long long> ticks;  // end after this logic tick
  std::string eventsfile;
  std::vector<ShotRequest> shots;
  std::string logfile;    // "-": standard output
  std::string audiofile;  // only with headless
  bool help = false;
};

// The arguments after the program's name. Throws CommandLineError naming the
// argument for an unknown option, a missing or malformed value, or --audio
// without --headless.
PlayerOptions parsecommandline(const std::vector<std::string>& args);

extern const char* const playerusage;

}  // namespace qv
