// Programs run by the windowed figures: started with their output in a file,
// waited for or stopped, and a virtual X display (Xvfb) for them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qv::figure {

// Starts argv with its output to a file; fdout becomes its descriptor 3.
inline pid_t start(const std::vector<std::string>& argv, const std::filesystem::path& output,
                   int fdout = -1) {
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

// Waits for the program to end, at most limit (then it is killed): its exit
// status (-1 when it did not exit), and in cpu the processor seconds all its
// threads used.
inline int finish(pid_t pid, double* cpu = nullptr,
                  std::chrono::seconds limit = std::chrono::seconds(120)) {
  using namespace std::chrono_literals;
  int status = 0;
  rusage use{};
  if (pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pid_t ended = 0;
  while ((ended = wait4(pid, &status, WNOHANG, &use)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (ended == 0) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &use);
    return -1;
  }
  if (ended < 0) return -1;
  if (cpu)
    *cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int run(const std::vector<std::string>& argv, const std::filesystem::path& output) {
  return finish(start(argv, output));
}

inline void stop(pid_t pid, int sig) {
  using namespace std::chrono_literals;
  if (pid <= 0) return;
  kill(pid, sig);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

inline std::string readfile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A virtual display of the given screen ("1280x1024x24"), made DISPLAY; its
// number, or empty. It does not reset when its last client goes, so the next
// one never finds it resetting.
inline std::string startxvfb(pid_t& pid, const std::filesystem::path& scratch,
                             const std::string& screen) {
  using namespace std::chrono_literals;
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid = start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset"},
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

}  // namespace qv::figure
