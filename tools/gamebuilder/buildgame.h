// Building a game's data folder from a source folder.
#pragma once

#include <string>

namespace qv {

struct BuildRequest {
  std::string source;   // the source folder
  std::string data;     // the data folder to write
  std::string keyfile;  // the pass-line key setting
};

// Throws std::runtime_error with a message for the user. Warnings (media the
// catalogue does not list, members the player needs but the source lacks) go
// to standard error.
void buildgame(const BuildRequest& request);

}  // namespace qv
