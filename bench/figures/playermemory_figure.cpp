// The player's resident memory on the demo, less that of a bare window drawing
// textured quads with the canvas's shader (barewindow) at the game's size, in
// MB; and the same for a copy of the demo raised to 1920 x 1080 (its pictures
// scaled with it). The player runs headless in a process of its own, is
// stopped a moment after its shot of a tick well inside the game is written,
// and its VmRSS read then.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../tests/support/scratchfolder.h"
#include "figure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string bin = PLAYER_BINARY_DIR;

// Starts argv with SDL on its offscreen driver; its output to outfd (or nowhere).
pid_t start(const std::vector<std::string>& argv, int outfd = -1) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outfd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outfd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int run(const std::vector<std::string>& argv) {
  const pid_t pid = start(argv);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Resident kB of a running process, 0 when it cannot be read.
long residentkb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The player on data, read a moment after its shot at tick 400 is written.
long playerkb(const fs::path& data, const fs::path& scratch) {
  const fs::path shot = scratch / "shot.png";
  fs::remove(shot);
  const pid_t pid = start({bin + "/player", "--data", data.string(), "--headless", "--ticks",
                           "100000", "--shot", "400:" + shot.string()});
  if (pid < 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists(shot) && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGSTOP);
  const long kb = fs::exists(shot) ? residentkb(pid) : 0;
  stop(pid);
  return kb;
}

// The bare window of that size, read once it has drawn.
long barekb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  int input[2];
  if (pipe(input) != 0) return 0;
  // The child's input is the read end of `input`; closing our end ends it.
  const pid_t pid = [&] {
    const int saved = dup(0);
    dup2(input[0], 0);
    const pid_t p = start({bin + "/barewindow", std::to_string(width), std::to_string(height)},
                          fds[1]);
    dup2(saved, 0);
    close(saved);
    return p;
  }();
  close(fds[1]);
  close(input[0]);
  long kb = 0;
  char buf[16] = {};
  if (pid >= 0 && read(fds[0], buf, sizeof buf - 1) > 0 && std::string(buf).rfind("ready", 0) == 0)
    kb = residentkb(pid);
  close(fds[0]);
  close(input[1]);
  if (pid >= 0) stop(pid);
  return kb;
}

// Every "image WxH" of a recipe file scaled by sx, sy.
void scalerecipes(const fs::path& file, double sx, double sy) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::string out;
  const std::string key = "image ";
  std::size_t at = 0;
  for (std::size_t found; (found = s.find(key, at)) != std::string::npos;) {
    std::size_t p = found + key.size();
    const std::size_t wend = s.find_first_not_of("0123456789", p);
    if (wend == p || wend == std::string::npos || s[wend] != 'x') {
      out.append(s, at, p - at);
      at = p;
      continue;
    }
    const std::size_t hend = s.find_first_not_of("0123456789", wend + 1);
    if (hend == wend + 1) {
      out.append(s, at, p - at);
      at = p;
      continue;
    }
    const long w = std::lround(std::stod(s.substr(p, wend - p)) * sx);
    const long h = std::lround(std::stod(s.substr(wend + 1, hend - wend - 1)) * sy);
    out.append(s, at, p - at);
    out += std::to_string(w) + "x" + std::to_string(h);
    at = hend;
  }
  out.append(s, at, std::string::npos);
  std::ofstream(file) << out;
}

// The demo's source with the game's size raised to width x height.
void raisedemo(const fs::path& source, int width, int height) {
  const auto [oldwidth, oldheight] = qv::figure::gamesize(source);
  const fs::path cfg = source / "build.cfg";
  std::ifstream in(cfg);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("width", 0) == 0) line = "width = " + std::to_string(width);
    if (line.rfind("height", 0) == 0) line = "height = " + std::to_string(height);
    text += line + "\n";
  }
  in.close();
  std::ofstream(cfg) << text;
  if (oldwidth <= 0 || oldheight <= 0) return;
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.path().filename() == "recipes.txt")
      scalerecipes(e.path(), static_cast<double>(width) / oldwidth,
                   static_cast<double>(height) / oldheight);
}

bool build(const fs::path& source, const fs::path& data) {
  return run({bin + "/gamebuilder", "--key", bin + "/passline.cfg", source.string(),
              data.string()}) == 0;
}

// The figure for one game: MB over the bare window, or a negative value.
double overbare(const fs::path& data, const fs::path& scratch, int width, int height) {
  const long player = playerkb(data, scratch);
  const long bare = barekb(width, height);
  if (player <= 0 || bare <= 0) return -1;
  return static_cast<double>(player - bare) / 1024.0;
}

}  // namespace

int main() {
  const qv::test::ScratchFolder folder;
  const fs::path scratch = folder.path();
  const fs::path demo = fs::path(PLAYER_SOURCE_DIR) / "games" / "demo";
  bool holds = true;

  if (!build(demo, scratch / "demo")) {
    std::fprintf(stderr, "playermemory: the demo could not be built\n");
    holds = false;
  } else {
    const auto [width, height] = qv::figure::gamesize(demo);
    const double mb = overbare(scratch / "demo", scratch, width, height);
    if (mb < 0) std::fprintf(stderr, "playermemory: the runs could not be measured\n");
    holds = qv::figure::print("playermemory", mb < 0 ? 1e9 : mb, 32, "MB") && holds;
  }

  const fs::path raised = scratch / "demo1080p-source";
  fs::copy(demo, raised, fs::copy_options::recursive);
  raisedemo(raised, 1920, 1080);
  if (!build(raised, scratch / "demo1080p")) {
    std::fprintf(stderr, "playermemory: the 1920 x 1080 demo could not be built\n");
    holds = false;
  } else {
    const double mb = overbare(scratch / "demo1080p", scratch, 1920, 1080);
    if (mb < 0) std::fprintf(stderr, "playermemory.1080p: the runs could not be measured\n");
    holds = qv::figure::print("playermemory.1080p", mb < 0 ? 1e9 : mb, 64, "MB") && holds;
  }
  return holds ? 0 : 1;
}
