// The share of one core the player uses in a window (V-Sync off) while its
// room stands still: the minimal fixture's hall (a background, an object, a
// standing character) on a virtual X display (Xvfb), the process's user and
// system time over a few seconds of wall-clock time, in per cent.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"
#include "threadtimes.h"
#include "xvfbrun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using qv::figure::readfile;
using qv::figure::run;
using qv::figure::start;
using qv::figure::stop;

const std::string bin = PLAYER_BINARY_DIR;
// After the first cutscene starts: its speech is shown until about 3.7 s into
// the game (tick 185) and fades out in its last half second; only then does the
// room stand still.
constexpr auto settle = 5s;
constexpr auto measured = 4s;

// User and system time of a process so far, in seconds; negative when unknown.
double cpuseconds(pid_t pid) {
  return qv::figure::statseconds(readfile("/proc/" + std::to_string(pid) + "/stat"));
}

// The per cent of a core the windowed player used in the still room; negative
// when it could not be measured (the reason on stderr).
double idleshare(const fs::path& scratch) {
  const fs::path data = scratch / "data";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::remove_all(scratch / "home", ec);
  if (run({bin + "/gamebuilder", "--key", bin + "/passline.cfg",
           std::string(PLAYER_SOURCE_DIR) + "/tests/fixtures/minimal", data.string()},
          scratch / "builder.txt") != 0) {
    std::fprintf(stderr, "idlecpu: the fixture could not be built\n");
    return -1;
  }
  pid_t xvfb = -1;
  if (qv::figure::startxvfb(xvfb, scratch, "1280x1024x24").empty()) {
    std::fprintf(stderr, "idlecpu: no virtual display (Xvfb and xdotool: scripts/setup)\n");
    stop(xvfb, SIGTERM);
    return -1;
  }
  const fs::path home = scratch / "home", runtime = scratch / "run";
  fs::create_directories(home / "Documents/Quovex Games/Minimal Fixture");
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  std::ofstream(home / "Documents/Quovex Games/Minimal Fixture/config.cfg")
      << "Screenmode = 2\r\nV-Sync = 0\r\n";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path log = scratch / "log.txt";
  const pid_t player =
      start({bin + "/player", "--data", data.string(), "--log", log.string()},
            scratch / "player.txt");
  double share = -1;
  const auto deadline = Clock::now() + 60s;
  while (player > 0 && Clock::now() < deadline &&
         readfile(log).find("Starting first cutscene...") == std::string::npos)
    std::this_thread::sleep_for(20ms);
  if (readfile(log).find("Starting first cutscene...") == std::string::npos) {
    std::fprintf(stderr, "idlecpu: the game did not start:\n%s\n",
                 readfile(scratch / "player.txt").c_str());
  } else {
    std::this_thread::sleep_for(settle);
    const double cpu0 = cpuseconds(player);
    const double wall = qv::figure::seconds([] { std::this_thread::sleep_for(measured); });
    const double cpu1 = cpuseconds(player);
    if (cpu0 >= 0 && cpu1 >= 0) share = 100.0 * (cpu1 - cpu0) / wall;
  }
  stop(player, SIGTERM);
  stop(xvfb, SIGTERM);
  return share;
}

}  // namespace

int main() {
  const qv::test::ScratchFolder folder;
  const fs::path scratch = folder.path();
  // A display the player cannot open now and then on a loaded machine: the
  // run is tried again.
  double share = -1;
  for (int attempt = 0; attempt < 3 && share < 0; ++attempt) share = idleshare(scratch);
  const bool holds = qv::figure::print("idlecpu", share < 0 ? 1e9 : share, 10, "%");
  return holds && share >= 0 ? 0 : 1;
}
