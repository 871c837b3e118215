// The share of one core the player uses in a window (V-Sync off) while its
// room stands still: the minimal fixture's hall (a background, an object, a
// standing character) on a virtual X display (Xvfb), the process's user and
// system time over a few seconds of wall-clock time, in per cent.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string bin = PLAYER_BINARY_DIR;
// After the first cutscene starts: its speech is shown until about 3.7 s into
// the game (tick 185) and fades out in its last half second; only then does the
// room stand still.
constexpr auto settle = 5s;
constexpr auto measured = 4s;

// Starts argv with its output to a file; fdout becomes its descriptor 3.
pid_t start(const std::vector<std::string>& argv, const fs::path& output, int fdout = -1) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (fdout >= 0) posix_spawn_file_actions_adddup2(&actions, fdout, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int run(const std::vector<std::string>& argv, const fs::path& output) {
  const pid_t pid = start(argv, output);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop(pid_t pid, int sig) {
  if (pid <= 0) return;
  kill(pid, sig);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string readfile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// User and system time of a process so far, in seconds; negative when unknown.
double cpuseconds(pid_t pid) {
  const std::string stat = readfile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int field = 3; field <= 15 && fields >> f; ++field) {
    if (field == 14) utime = std::stoull(f);
    if (field == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A virtual display; its number, or empty.
std::string startxvfb(pid_t& pid, const fs::path& scratch) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid = start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
              scratch / "xvfb.txt", fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return {};
  setenv("DISPLAY", (":" + number).c_str(), 1);
  for (int i = 0; i < 250; ++i) {
    if (run({"xdotool", "getdisplaygeometry"}, scratch / "xdotool.txt") == 0) return number;
    std::this_thread::sleep_for(20ms);
  }
  return {};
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
  if (startxvfb(xvfb, scratch).empty()) {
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
