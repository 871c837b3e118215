// The player's start on the demo, headless: from launch to the first game
// frame (the log's "Starting first cutscene...": loading is over and the next
// composition is the game's), against a bare window (barewindow) opening the
// same OpenGL 3.3 context at the game's size, compiling the canvas's shader and
// drawing its first frames. The absolute time of the player's start is printed
// as a note below the figure's line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string bin = PLAYER_BINARY_DIR;

// Runs argv with SDL on its offscreen driver and returns the seconds until a
// line of its output holds `mark` (negative when it ends or a minute passes
// first); the process is ended then.
double secondsuntil(const std::vector<std::string>& argv, const std::string& mark) {
  int out[2], in[2];
  if (pipe(out) != 0) return -1;
  if (pipe(in) != 0) return -1;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The bare window draws until its input ends; the player reads none.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  double seconds = -1;
  std::string text;
  const auto deadline = t0 + std::chrono::minutes(1);
  while (pid >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.find(mark) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      break;
    }
  }
  close(out[0]);
  close(in[1]);
  if (pid >= 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return seconds;
}

bool build(const fs::path& source, const fs::path& data) {
  const std::string argv[] = {bin + "/gamebuilder", "--key", bin + "/passline.cfg",
                              source.string(), data.string()};
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  const qv::test::ScratchFolder folder;
  const fs::path scratch = folder.path();
  const fs::path demo = fs::path(PLAYER_SOURCE_DIR) / "games" / "demo";
  const fs::path data = scratch / "data";
  if (!build(demo, data)) {
    std::fprintf(stderr, "startup: the demo could not be built\n");
    return 2;
  }
  // A home and runtime folder of the figure's own: a start meets no saves of
  // another run, and the game's saves folder is made by the first run only.
  fs::create_directories(scratch / "home");
  fs::create_directories(scratch / "run");
  fs::permissions(scratch / "run", fs::perms::owner_all);
  setenv("HOME", (scratch / "home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");

  const auto [width, height] = qv::figure::gamesize(demo);
  const std::vector<std::string> player = {bin + "/player", "--data", data.string(), "--headless",
                                           "--ticks", "100000", "--log", "-"};
  const std::vector<std::string> bare = {bin + "/barewindow", std::to_string(width),
                                         std::to_string(height)};
  // One start of each first, so that both find the libraries and Mesa's shader
  // cache as warm as the runs after them do.
  bool ok = secondsuntil(player, "Starting first cutscene") > 0 && secondsuntil(bare, "ready") > 0;
  std::vector<double> starts, bares;
  for (int i = 0; ok && i < 7; ++i) {
    const double b = secondsuntil(bare, "ready");
    const double s = secondsuntil(player, "Starting first cutscene");
    ok = b > 0 && s > 0;
    bares.push_back(b);
    starts.push_back(s);
  }
  if (!ok) {
    std::fprintf(stderr, "startup: a run did not reach its first frame\n");
    return 2;
  }
  const double start = qv::figure::median(starts), base = qv::figure::median(bares);
  const bool holds = qv::figure::print("startup", start / base, 2);
  std::printf("  note: launch to the first game frame %.3f s (bare window %.3f s; under 1 s on a quiet machine is the aim)\n",
              start, base);
  return holds ? 0 : 1;
}
