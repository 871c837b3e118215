// gamebuilder: writes a game's data folder from a readable source folder.
#include <iostream>
#include <stdexcept>
#include <string>

#include "buildgame.h"
#include "gamedata/limits.h"
#include "gamedata/passline.h"

namespace {

const char* usage =
    "usage: gamebuilder [--key PASSLINE.CFG] SOURCE DATA\n"
    "  Writes the data folder DATA (new, empty, or an earlier build) from the game\n"
    "  source folder SOURCE. The pass-line key is read from passline.cfg, found as\n"
    "  the player finds it (beside the program, or in the share folder of an\n"
    "  installed one), unless --key names another file.\n";

}  // namespace

int main(int argc, char** argv) {
  qv::BuildRequest request;
  // The default key is looked up before the arguments are read, so a later --key replaces it.
  request.keyfile = qv::settingsfile(qv::passlinekeyfile);
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A --key with no following value falls through to the option branch and ends with usage and
    // exit status 2.
    if (a == "--key" && i + 1 < argc) {
      request.keyfile = argv[++i];
    } else if (a == "-h" || a == "--help") {
      std::cout << usage;
      return 0;
    } else if (a.starts_with("-")) {
      std::cerr << usage;
      return 2;
    } else {
      paths.push_back(a);
    }
  }
  // Exactly two paths are required, source first and data second; anything else is a usage error.
  if (paths.size() != 2) {
    std::cerr << usage;
    return 2;
  }
  request.source = paths[0];
  request.data = paths[1];
  // Exit status is 0 for success or help, 2 for usage errors, and 1 when the build throws.
  try {
    qv::buildgame(request);
  } catch (const std::exception& e) {
    std::cerr << "gamebuilder: " << e.what() << "\n";
    return 1;
  }
  std::cout << "gamebuilder: wrote " << request.data << "\n";
  return 0;
}
