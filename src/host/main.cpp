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
  const std::vector<std::string> args(argv + 1, argv + argc);
  qv::PlayerOptions options;
  try {
    options = qv::parsecommandline(args);
  } catch (const qv::CommandLineError& e) {
    return qv::badcommandline(args, e.what());
  }
  if (options.help) {
    std::fputs(qv::playerusage, stdout);
    return 0;
  }
  return qv::runplayer(options, programfolder(argv[0]));
}
