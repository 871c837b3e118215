// The player's program entry: the command line, then one run of the game in
// the data folder beside the program (or the one the command line names).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/commandline.h"
#include "host/playerrun.h"
#include "host/terminationsignals.h"
#include "platform/freememory.h"

namespace {

std::string programfolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that only the watcher receives them.
  qv::blockterminationsignals();
  qv::keepheapsmall();
  qv::PlayerOptions options;
  try {
    options = qv::parsecommandline(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const qv::CommandLineError& e) {
    std::fprintf(stderr, "player: %s\n%s", e.what(), qv::playerusage);
    return qv::exitcommandline;
  }
  if (options.help) {
    std::fputs(qv::playerusage, stdout);
    return 0;
  }
  return qv::runplayer(options, programfolder(argv[0]));
}
